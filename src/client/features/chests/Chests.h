#pragma once
// The chests feature: the container window that 71 opens or refills, 76 refilling the open one,
// the refusals of 78, and the stacks the item release stores while the window is open (49).

#include <cstdint>
#include <string>

#include "client/features/chests/Tarn_ContainerWindow.h"
#include "client/runtime/Module.h"
#include "protocol/storage_messages.h"

namespace chests {

/// The open window refilled under the new id, or a new one; it joins the game's windows as a drop
/// target over the view.
Tarn_ContainerWindow* OpenChestWindow(uint16_t containerId);
void CloseChestWindow();
/// The text of message 78 on the information bar; empty for reason 0 and reasons beyond the table.
std::string RefusalText(uint32_t reason);

void HandleChestContents(const Protocol::Server::ChestContents& message);
void HandleChestContentsChanged(const Protocol::Server::ChestContentsChanged& message);
void HandleChestRefusal(const Protocol::Server::ChestRefusal& message);

void RegisterChests();
void ResetChests();
extern const TClientModule ChestsFeature;

}  // namespace chests
