#pragma once
// The character's guild: its state from the enter-game message and from message 63 (the tag over
// the character and the character window's guild row follow it), the results that reach the
// player wherever he is (67 joined or refused, 120 registration refused), and a recruiter's
// prompt for an applicant (68, answered with 44). The guild master's window is GuildMaster.h.

#include <cstddef>
#include <cstdint>

#include "client/runtime/Module.h"

namespace Protocol::Server {
struct GuildStateChanged;
struct GuildJoinRequest;
}  // namespace Protocol::Server

namespace guild {

/// The character window's guild row: the guild's name, or "None".
inline constexpr size_t kGuildLabel = 7;

/// Message 63: left (0), joined (1) or ranked anew (2). A new rank while not in a guild is
/// ignored with one stderr line.
void HandleGuildStateChanged(const Protocol::Server::GuildStateChanged& m);
/// Message 67's notice; codes without a text show nothing.
void ShowJoinResult(uint32_t result);
/// Message 120's notice; 0 and codes without a text show nothing.
void ShowRegistrationResult(uint32_t result);
/// Message 68: a yes/no prompt whose answers both send 44. Outside a guild it is ignored with one
/// stderr line.
void HandleJoinRequest(const Protocol::Server::GuildJoinRequest& m);

extern const TClientModule GuildFeature;

}  // namespace guild
