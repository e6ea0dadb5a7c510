/*
 * Gathers the game features into one client module: RegisterFeatures calls every listed feature's
 * Register function, and ResetFeatures zeroes LastPingTime and calls the reset of the features
 * that offer one. FeaturesModule pairs both under the name "features".
 */
#include "client/features/Features.h"

#include "client/features/ChatMessages.h"
#include "client/features/InventoryMessages.h"
#include "client/features/InventoryPanel.h"
#include "client/features/ItemDrag.h"
#include "client/features/News.h"
#include "client/features/OnlineList.h"
#include "client/features/Paperdoll.h"
#include "client/features/Ping.h"
#include "client/features/PlayerActions.h"
#include "client/features/Screenshot.h"
#include "client/features/SendChat.h"
#include "client/features/Stats.h"

void RegisterFeatures() {
    RegisterPing();
    RegisterPlayerActions();
    RegisterInventory();
    RegisterItemDrag();
    RegisterInventoryPanel();
    RegisterPaperdoll();
    RegisterSendChat();
    RegisterChatMessages();
    RegisterOnlineList();
    RegisterNews();
    RegisterScreenshots();
    RegisterStats();
}

// Chat sending, chat messages, screenshots and stats have no reset call here; only the listed
// features and the ping time are reset.
void ResetFeatures() {
    LastPingTime = 0;
    ResetInventory();
    ResetItemDrag();
    ResetInventoryPanel();
    ResetPaperdoll();
    ResetOnlineList();
    ResetNews();
    ResetPlayerActions();
}

const TClientModule FeaturesModule{"features", RegisterFeatures, ResetFeatures};
