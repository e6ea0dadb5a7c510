#pragma once
// The requests the game screen's fixed buttons send, each with an empty body: the features that
// answer them are described with those features.

#include "protocol/message.h"

namespace Protocol {
namespace Client {

/// Client message 52, open the mailbox (the mailbox button).
using OpenMailbox = EmptyMessage<ClientType, ClientType::OpenMailbox>;
/// Client message 56, experience details (the small button at (77, 0)).
using ExperienceDetailsRequest = EmptyMessage<ClientType, ClientType::ExperienceDetailsRequest>;
/// Client message 72, the pet list (the small button at (55, 0)).
using PetListRequest = EmptyMessage<ClientType, ClientType::PetListRequest>;
/// Client message 74, menu button 1.
using GameMenuRequest74 = EmptyMessage<ClientType, ClientType::GameMenuRequest74>;
/// Client message 76, menu button 8.
using GameMenuRequest76 = EmptyMessage<ClientType, ClientType::GameMenuRequest76>;

}  // namespace Client
}  // namespace Protocol
