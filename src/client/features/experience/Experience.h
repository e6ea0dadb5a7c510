#pragma once
// The experience details: the experience bar's small button asks (client 56, sent by the game
// screen), and message 87 opens the window with the eight figures, or replaces the open one where
// it stands.

#include "client/runtime/Module.h"
#include "protocol/skill_messages.h"

namespace experience {

/// Server message 87: a new window, at the open one's place when there is one.
void HandleExperienceDetails(const Protocol::Server::ExperienceDetails& m);

void RegisterExperience();
void ResetExperience();
extern const TClientModule ExperienceFeature;

}  // namespace experience
