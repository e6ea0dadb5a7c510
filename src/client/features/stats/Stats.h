#pragma once
// The player's own values the server changes outside the world messages: experience gained (28),
// the maxima with the current points (94), the base stats after a reset (97) and the raise of a
// stat (34 answered with 56), as changes of the player's model; the character window, the point
// bars and the inventory's weight text follow its events.

#include <array>
#include <cstdint>
#include <string>

#include "client/runtime/Module.h"

namespace Protocol::Server {
struct BaseStatistics;
struct ExperienceGained;
struct OwnStatusValues;
struct StatRaiseResult;
}  // namespace Protocol::Server

namespace stats {

/// The sound of a raise button.
inline constexpr int kRaiseSound = 20;
/// The character window's eighteen labels as the player's model stands: the six stats (index 0
/// to 5), the name, the guild or "None", the unspent points, "0", the gold held, the level, the
/// experience, what the next level still needs, current HP, current TP, "Neutral" and the weight
/// text.
std::array<std::string, 18> CharacterWindowTexts();
/// Writes CharacterWindowTexts into the character panel's labels (nothing before it is built).
void RefreshCharacterWindow();

/// Server message 28: the experience grows (kept to its 28 bits); the bar, the information bar and
/// the "sys" list tell the player. Outside the game (no character) it changes nothing.
void HandleExperienceGained(const Protocol::Server::ExperienceGained& m);
/// Server message 94: the maximum weight, HP and TP maxima and current values. A current value
/// above its maximum is taken as the maximum; a maximum of 0 shows an empty bar.
void HandleOwnStatusValues(const Protocol::Server::OwnStatusValues& m);
/// Server message 97, which follows a reset: the six stats replaced, and the unspent points those
/// a reset gives back at the character's level (3 per level gained).
void HandleBaseStatistics(const Protocol::Server::BaseStatistics& m);

/// A raise button's click: 34 with the stat index (0..5), sound 20, and a wait for 56. Nothing
/// while another request waits or no point is left.
void RequestRaise(int stat);
/// Message 56 as the raise's wait takes it: result 0 raises the named stat by one and spends a
/// point (while one remains; an index of 6 or 7 names no stat and changes nothing); result 1
/// shows "[Warning] Couldn't raise stat"; any other result shows nothing.
void HandleRaiseResult(const Protocol::Server::StatRaiseResult& m);

/// Owns server messages 28, 94 and 97; fills the character window and runs its raise buttons.
void RegisterStats();
extern const TClientModule StatsFeature;

}  // namespace stats
