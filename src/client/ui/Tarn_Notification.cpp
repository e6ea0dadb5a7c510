#include "client/ui/Tarn_Notification.h"

#include <algorithm>

#include "client/runtime/Log.h"
#include "client/runtime/LoopState.h"
#include "client/ui/Tarn_InformationBar.h"
#include "client/ui/Tarn_Label.h"
#include "client/ui/Tarn_NoticeWindow.h"
#include "client/ui/UiPictures.h"
#include "library/TAssert.h"
#include "protocol/interface_messages.h"

int32_t FirstPrivNotifyID = kNoNotifyFirst, LastPrivNotifyID = 0;
int32_t FirstGlobalNotifyID = kNoNotifyFirst, LastGlobalNotifyID = 0;

void ResetNotificationCounters() {
    FirstPrivNotifyID = FirstGlobalNotifyID = kNoNotifyFirst;
    LastPrivNotifyID = LastGlobalNotifyID = 0;
}

uint8_t NotificationFade(int32_t age, int fadeFrom) {
    if (age <= fadeFrom) return 0;
    return static_cast<uint8_t>(std::min((age - fadeFrom) * 6.375, 255.0));
}

namespace {

Tarn_TextLabel* NotificationLabel(Tarn_Control* owner, const std::string& text, uint32_t colour, int x, int y) {
    auto* label = new Tarn_TextLabel(x, y, 0, text, colour, 0);
    label->Bold = true;
    label->SetParent(owner);
    return label;
}

void AttachToGameScreen(Tarn_Control* notification) {
    if (GameScreenRoot) notification->SetParent(GameScreenRoot);
    RequestRedraw();
}

}  // namespace

// ---- Private ------------------------------------------------------------------------------------

Tarn_PrivateNotification::Tarn_PrivateNotification(const std::string& text, uint32_t colour, int x) {
    PNID = ++LastPrivNotifyID;
    FirstPrivNotifyID = std::min(FirstPrivNotifyID, PNID);
    Label = NotificationLabel(this, text, colour, x, 300 - 20 * PNID);
}

Tarn_PrivateNotification::~Tarn_PrivateNotification() {
    delete Label;
    if (PNID == FirstPrivNotifyID && PNID == LastPrivNotifyID) {
        FirstPrivNotifyID = kNoNotifyFirst;
        LastPrivNotifyID = 0;
    } else {
        TARN_ASSERT(PNID == FirstPrivNotifyID, "PNID==FirstPrivNotifyID", "tarn_controls");
        ++FirstPrivNotifyID;
    }
    RequestRedraw();
}

void Tarn_PrivateNotification::Update() {
    const int32_t age = LoopTick - CreationTick;
    const uint8_t fade = NotificationFade(age, kFadeTicks);
    if (fade != Label->Transparency) {
        Label->Transparency = fade;
        RequestRedraw();
    }
    if (age > kLifeTicks && PNID == FirstPrivNotifyID) delete this;
}

Tarn_PrivateNotification* ShowPrivateNotification(const std::string& text, uint32_t colour, int x) {
    auto* notification = new Tarn_PrivateNotification(text, colour, x);
    AttachToGameScreen(notification);
    return notification;
}

// ---- Global -------------------------------------------------------------------------------------

Tarn_GlobalNotification::Tarn_GlobalNotification(const std::string& text, uint32_t colour, int x) {
    ID = ++LastGlobalNotifyID;
    FirstGlobalNotifyID = std::min(FirstGlobalNotifyID, ID);
    Label = NotificationLabel(this, text, colour, x, 50 + 20 * ID);
}

Tarn_GlobalNotification::~Tarn_GlobalNotification() {
    delete Label;
    if (ID == FirstGlobalNotifyID && ID == LastGlobalNotifyID) {
        FirstGlobalNotifyID = kNoNotifyFirst;
        LastGlobalNotifyID = 0;
    } else {
        if (ID >= LastGlobalNotifyID) --LastGlobalNotifyID;
        if (FirstGlobalNotifyID >= ID) ++FirstGlobalNotifyID;
    }
    RequestRedraw();
}

void Tarn_GlobalNotification::Update() {
    const int32_t age = LoopTick - CreationTick;
    const uint8_t fade = NotificationFade(age, kFadeTicks);
    if (fade != Label->Transparency) {
        Label->Transparency = fade;
        RequestRedraw();
    }
    if (age > kLifeTicks) delete this;
}

Tarn_GlobalNotification* ShowGlobalNotification(const std::string& text, uint32_t colour, int x) {
    auto* notification = new Tarn_GlobalNotification(text, colour, x);
    AttachToGameScreen(notification);
    return notification;
}

// ---- Server messages ----------------------------------------------------------------------------

void HandleServerNotice(const Protocol::Server::ServerNotice& message) {
    using Notice = Protocol::Server::ServerNotice;
    const uint32_t colour = ui::Rgb(message.Red, message.Green, message.Blue);
    switch (message.Mode) {
        case Notice::kInformation: ShowInformation(message.Text, kInformationTicks); break;
        case Notice::kNoticeWindow: ShowNotice(message.Text, message.Caption); break;
        case Notice::kPrivate: ShowPrivateNotification(message.Text, colour, message.X); break;
        case Notice::kGlobal: ShowGlobalNotification(message.Text, colour, message.X); break;
        default: Log("server notice of unknown mode %u ignored", message.Mode); break;
    }
}

void HandleFriendLoggedInOrOff(const Protocol::Server::FriendLoggedInOrOff& message) {
    if (message.LoggedIn) {
        ShowPrivateNotification(message.Name + " logged in", kFriendInColour, kFriendNoticeX);
        PlayInterfaceSound(kFriendInSound);
    } else {
        ShowPrivateNotification(message.Name + " logged off", kFriendOffColour, kFriendNoticeX);
    }
}
