/*
 * Connects the chest messages to the single container window. Contents open the window or refill
 * it. Changed contents refill it only when their container id matches the open one, and refusals
 * become information-bar text only while a window is open. While open, the window is a drop target
 * over the map view, and each stack released there is sent to the server as a store request.
 */
#include "client/features/chests/Chests.h"

#include "client/hud/GameWindows.h"
#include "client/net/MessageRegistry.h"
#include "client/net/Net.h"
#include "client/runtime/Log.h"
#include "client/ui/Tarn_Control.h"
#include "client/ui/Tarn_InformationBar.h"

namespace chests {

namespace {

namespace C = Protocol::Client;
namespace S = Protocol::Server;

/// Stacks released here go to the chest: the map view above the chat entry line.
constexpr int kViewRight = 639, kViewBottom = 304;
constexpr int kInformationPasses = 160;
constexpr int kContentsSound = 4;

void Store(int item, int amount) {
    // A zero or negative amount, or a release with no window open, sends nothing.
    if (amount <= 0 || !Tarn_ChestWindow) return;
    SendToServer(
        C::Chest{true, Tarn_ChestWindow->ContainerID, static_cast<uint16_t>(item), static_cast<uint32_t>(amount), 0});
}

}  // namespace

Tarn_ContainerWindow* OpenChestWindow(uint16_t containerId) {
    // At most one: the next 71 refills the open window in place under its new id.
    if (Tarn_ChestWindow) {
        Tarn_ChestWindow->ContainerID = containerId;
        return Tarn_ChestWindow;
    }
    auto* window = new Tarn_ContainerWindow(containerId);
    TGameWindowKind kind;
    kind.HoldsInput = kind.ClosesOnLostConnection = kind.BlocksMapDrop = true;
    // The drop area is the view in screen coordinates, both edges included: x from 0 to 639, y
    // from 0 to 304.
    kind.Drop = TDropTarget{[](int x, int y) { return x >= 0 && x <= kViewRight && y >= 0 && y <= kViewBottom; },
                            nullptr, Store, true, "store"};
    JoinGameWindows(window, std::move(kind), CloseChestWindow);
    return window;
}

// Deleting with no window open does nothing. The destructor both clears Tarn_ChestWindow and tells
// the server the chest closed.
void CloseChestWindow() { delete Tarn_ChestWindow; }

std::string RefusalText(uint32_t reason) {
    switch (reason) {
        case 1: return "[Warning] Not enough inventory space to retrieve item from chest";
        case 2: return "[Warning] You have too much weight to retrieve the item from the chest";
        case 3: return "[Warning] You can't retrieve this item from the chest";
        case 4: return "[Warning] You can't store this item in the chest";
        case 5: return "[Warning] Chest is full";
        case 6: return "[Warning] You can't store any more of this item in the chest";
        // Reason 0 and any code above 6 give empty text, which HandleChestRefusal then does not
        // show.
        default: return "";
    }
}

void HandleChestContents(const S::ChestContents& message) {
    // Contents arriving with no window open create one first, so the rows are always filled.
    OpenChestWindow(message.ContainerId)->ShowContents(message.Entries);
    PlayInterfaceSound(kContentsSound);
}

void HandleChestContentsChanged(const S::ChestContentsChanged& message) {
    if (!Tarn_ChestWindow) return;
    if (message.ContainerId != Tarn_ChestWindow->ContainerID) {
        // Changes for a container other than the open one leave the rows untouched and are only
        // logged.
        Log("chest contents for container %u while %u is open: ignored", message.ContainerId,
            Tarn_ChestWindow->ContainerID);
        return;
    }
    Tarn_ChestWindow->ShowContents(message.Entries);
}

void HandleChestRefusal(const S::ChestRefusal& message) {
    if (!Tarn_ChestWindow) return;
    const std::string text = RefusalText(message.Code);
    if (!text.empty()) ShowInformation(text, kInformationPasses);
}

void RegisterChests() {
    OnServer<S::ChestContents>(HandleChestContents);
    OnServer<S::ChestContentsChanged>(HandleChestContentsChanged);
    OnServer<S::ChestRefusal>(HandleChestRefusal);
}

// Only forgets the pointer. The window is not deleted here, so no close message is sent by a
// reset.
void ResetChests() { Tarn_ChestWindow = nullptr; }

const TClientModule ChestsFeature{"chests", RegisterChests, ResetChests};

}  // namespace chests
