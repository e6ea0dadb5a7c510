/*
 * Wires the interface toolkit into start-up, the main loop's hooks and the server message
 * registry, and tears it all down again. RegisterInterface only installs callbacks; the control
 * lists are filled and emptied by the functions those callbacks reach.
 */
#include "client/ui/Interface.h"

#include "client/net/MessageRegistry.h"
#include "client/net/Net.h"
#include "client/runtime/Events.h"
#include "client/runtime/Hooks.h"
#include "client/ui/Tarn_Control.h"
#include "client/ui/Tarn_InformationBar.h"
#include "client/ui/Tarn_ListBox.h"
#include "client/ui/Tarn_NoticeWindow.h"
#include "client/ui/Tarn_Notification.h"
#include "protocol/interface_messages.h"
#include "protocol/player_service_messages.h"

void RegisterInterface() {
    RegisterStartupHook(TStartupStep::ControlLists, [] {
        ResetControlLists();
        ResetNotificationCounters();
    });
    LoopHooks.DispatchKeys = [](const Input::TKeyEvent& event) { DispatchKeys(event); };
    LoopHooks.DispatchMouse = [] { DispatchMouse(Input::MouseQueue); };
    LoopHooks.DispatchMessages = [] {
        // Messages are dispatched only when ReceivedServerMessages returns a list.
        if (LinkedList<ServerMessage>* received = ReceivedServerMessages()) DispatchMessages(*received);
    };
    LoopHooks.UpdateAll = [] { UpdateAll(); };
    LoopHooks.DrawAll = [] { DrawAll(); };
    LoopHooks.GameScreenShown = [] { return GameScreenActive(); };

    using namespace Protocol::Server;
    OnServer<ServerNotice>(HandleServerNotice);
    OnServer<FriendLoggedInOrOff>(HandleFriendLoggedInOrOff);
    OnServer<RequestRefusedWithWarning>([](const RequestRefusedWithWarning& m) { HandleWarning(m.Code); });
    OnServer<ListBoxContents>(HandleListBoxContents);
    NoticeRequested.Subscribe([](const std::string& caption, const std::string& text) { ShowNotice(text, caption); });
}

void ResetInterface() {
    // In creation order: a control that deletes its own parts goes before them.
    while (ControlList.Count() > 0) delete ControlList.Items(0);
    GameScreenRoot = nullptr;
    GameScreenKeys.Clear();
    GameScreenMouse.Clear();
    InformationBar = nullptr;
    // ResetControlLists asserts that ControlList is empty, so it must come after the loop.
    ResetControlLists();
    ResetNotificationCounters();
}

const TClientModule InterfaceModule{"ui", RegisterInterface, ResetInterface};
