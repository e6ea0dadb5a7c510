#include "client/ui/Interface.h"

#include "client/net/MessageDispatch.h"
#include "client/net/TServerConnection.h"
#include "client/runtime/Hooks.h"
#include "client/ui/Tarn_Control.h"
#include "client/ui/Tarn_InformationBar.h"
#include "client/ui/Tarn_ListBox.h"
#include "client/ui/Tarn_NoticeWindow.h"
#include "client/ui/Tarn_Notification.h"
#include "protocol/interface_messages.h"

namespace {

template <typename M, typename Handler>
bool ReadAndHandle(ServerMessage& message, Handler handler) {
    if (message.Type != Protocol::TypeByte(M::kType)) return false;
    // Offered to the controls first, so the body may have been read already.
    message.Body->Seek(0);
    M body;
    body.Read(*message.Body);
    if (GameScreenActive()) handler(body);
    return true;
}

}  // namespace

bool HandleInterfaceMessage(ServerMessage& message) {
    using namespace Protocol::Server;
    return ReadAndHandle<ServerNotice>(message, HandleServerNotice) ||
           ReadAndHandle<FriendLoggedInOrOff>(message, HandleFriendLoggedInOrOff) ||
           ReadAndHandle<ListBoxContents>(message, HandleListBoxContents);
}

void RegisterInterface() {
    RegisterStartupHook(TStartupStep::ControlLists, [] {
        ResetControlLists();
        ResetNotificationCounters();
    });
    LoopHooks.DispatchKeys = [](const Input::TKeyEvent& event) { DispatchKeys(event); };
    LoopHooks.DispatchMouse = [] { DispatchMouse(Input::MouseQueue); };
    LoopHooks.DispatchMessages = [] {
        if (ServerConnection) DispatchMessages(ServerConnection->ReceivedMessages);
    };
    LoopHooks.UpdateAll = [] { UpdateAll(); };
    LoopHooks.DrawAll = [] { DrawAll(); };
    if (!LoopHooks.GameScreenShown) LoopHooks.GameScreenShown = [] { return GameScreenActive(); };
    for (auto type : {Protocol::ServerType::ServerNotice, Protocol::ServerType::FriendLoggedInOrOff,
                      Protocol::ServerType::ListBoxContents})
        SetServerMessageHandler(Protocol::TypeByte(type), [](ServerMessage& message) { HandleInterfaceMessage(message); });
    InstallServerMessageDispatch();
    ShowNetNotice = [](const std::string& caption, const std::string& text) { ShowNotice(text, caption); };
}
