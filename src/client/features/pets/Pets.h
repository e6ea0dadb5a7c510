#pragma once
// Pets: the pet button (hud) sends 72; message 117 opens the pet window unless it is open, and a
// row's prompt sends 77. Message 108 with result 0 while no rename waits asks for the summoned
// pet's new name, sends 70 and waits for the 108 that answers it.

#include "client/runtime/Module.h"
#include "protocol/player_service_messages.h"

#include <string>

namespace pets {

/// Server message 117: the pet window with the list (the first pet summoned when flagged).
void HandlePetList(const Protocol::Server::PetList& m);
/// Server message 108 that no waiting rename took: result 0 asks for the new name.
void HandlePetNamePrompt(const Protocol::Server::PetNamePrompt& m);
/// The box's OK: a name of two letters or fewer is refused with a notice; otherwise 70 is sent
/// and its answer awaited.
void RequestPetName(const std::string& name);

void RegisterPets();
void ResetPets();
extern const TClientModule PetsFeature;

}  // namespace pets
