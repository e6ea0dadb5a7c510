/*
 * Runs two stacks of timed notifications, private and global, each kept in its own live list
 * ordered oldest first. A constructor takes the next id, appends itself to its list and restacks,
 * so every entry is placed at its rank. The matching Show function then attaches it to the game
 * screen and drops the overflow. On each pass, Update ages and fades a notification and deletes it
 * once its life ends. Its destructor takes it out of the list, restacks the rest and recomputes
 * the id span. The server handlers at the end route notices, warnings and friend logins into these
 * stacks or the information bar.
 */
#include "client/ui/Tarn_Notification.h"

#include <algorithm>
#include <vector>

#include "client/runtime/Log.h"
#include "client/runtime/LoopState.h"
#include "client/ui/Tarn_InformationBar.h"
#include "client/ui/Tarn_Label.h"
#include "client/ui/Tarn_NoticeWindow.h"
#include "client/ui/UiPictures.h"
#include "library/TAssert.h"
#include "protocol/interface_messages.h"

// First starts at a large sentinel so that std::min in the next constructor takes the new id. Last
// starts at 0 so the first id handed out is 1.
int32_t FirstPrivNotifyID = kNoNotifyFirst, LastPrivNotifyID = 0;
int32_t FirstGlobalNotifyID = kNoNotifyFirst, LastGlobalNotifyID = 0;

void ResetNotificationCounters() {
    FirstPrivNotifyID = FirstGlobalNotifyID = kNoNotifyFirst;
    LastPrivNotifyID = LastGlobalNotifyID = 0;
}

// For example, with fadeFrom 100, age 120 gives 20 × 6.375 = 127, and age 140 gives 255. The cap
// covers every later pass. Private ones (100/140) and global ones (240/280) both reach 255 exactly
// as their life ends.
uint8_t NotificationFade(int32_t age, int fadeFrom) {
    if (age <= fadeFrom) return 0;
    return static_cast<uint8_t>(std::min((age - fadeFrom) * 6.375, 255.0));
}

namespace {

/// The live notifications of each kind, oldest first.
std::vector<Tarn_Notification*> LivePrivate, LiveGlobal;

// Ranks are 1-based: the oldest gets rank 1, the next rank 2, and so on, matching Place.
void Restack(const std::vector<Tarn_Notification*>& live) {
    for (size_t i = 0; i < live.size(); ++i) live[i]->Place(static_cast<int>(i) + 1);
    RequestRedraw();
}

void Leave(std::vector<Tarn_Notification*>& live, Tarn_Notification* notification) {
    live.erase(std::remove(live.begin(), live.end(), notification), live.end());
    Restack(live);
}

/// A stream faster than notifications leave would otherwise pile up hidden without end: past the
/// cap the oldest waiting one goes unseen (its destructor takes it out of the list).
void DropOverflow(const std::vector<Tarn_Notification*>& live, int room) {
    while (live.size() > static_cast<size_t>(room + kMaxWaitingNotifications)) delete live[static_cast<size_t>(room)];
}

// Without a game screen root the notification stays unparented, but it remains in its live list
// and goes on counting for ranks and overflow.
void AttachToGameScreen(Tarn_Control* notification) {
    if (GameScreenRoot) notification->SetParent(GameScreenRoot);
    RequestRedraw();
}

}  // namespace

// ---- Both kinds ---------------------------------------------------------------------------------

Tarn_Notification::Tarn_Notification(const std::string& text, uint32_t colour, int x, int firstY, int step,
                                     int lastRank)
    : FirstY(firstY), Step(step), LastRank(lastRank) {
    Label = new Tarn_TextLabel(x, firstY, 0, text, colour, 0);
    Label->Bold = true;
    Label->SetParent(this);
}

// A rank past LastRank hides the label and leaves its life stopped. For example, a private
// notification at rank 16 waits hidden; when an older one leaves it becomes rank 15 at y = 280 −
// 20 × 14 = 0. LifeStart is set only the first time the notification gets room.
void Tarn_Notification::Place(int rank) {
    const bool room = rank <= LastRank;
    Label->Visible = room ? 1 : 0;
    if (!room) return;
    Label->MoveTo(Label->X(), FirstY + Step * (rank - 1));
    if (!Living) LifeStart = LoopTick;
    Living = true;
}

// A waiting notification ages 0, so it neither fades nor expires. A redraw is requested only when
// the fade value actually changes.
int32_t Tarn_Notification::AgeAndFade(int fadeFrom) {
    const int32_t age = Living ? LoopTick - LifeStart : 0;
    const uint8_t fade = NotificationFade(age, fadeFrom);
    if (fade != Label->Transparency) {
        Label->Transparency = fade;
        RequestRedraw();
    }
    return age;
}

// ---- Private ------------------------------------------------------------------------------------

Tarn_PrivateNotification::Tarn_PrivateNotification(const std::string& text, uint32_t colour, int x)
    : Tarn_Notification(text, colour, x, kFirstY, kStep, kRoom) {
    // Ids rise with each new notification. First only moves when the list was empty and still held
    // the sentinel.
    PNID = ++LastPrivNotifyID;
    FirstPrivNotifyID = std::min(FirstPrivNotifyID, PNID);
    LivePrivate.push_back(this);
    Restack(LivePrivate);
}

Tarn_PrivateNotification::~Tarn_PrivateNotification() {
    delete Label;
    // They leave in order; only one still waiting for room may be dropped from the middle.
    TARN_ASSERT(PNID == FirstPrivNotifyID || !Living, "PNID==FirstPrivNotifyID", "tarn_controls");
    // The notification must leave the list before the span is recomputed, so front and back are
    // the survivors. The casts hold because only private notifications are ever pushed into
    // LivePrivate.
    Leave(LivePrivate, this);
    // The ids span the oldest and the newest still live, and start again from 1 once none is.
    FirstPrivNotifyID =
        LivePrivate.empty() ? kNoNotifyFirst : static_cast<Tarn_PrivateNotification*>(LivePrivate.front())->PNID;
    LastPrivNotifyID = LivePrivate.empty() ? 0 : static_cast<Tarn_PrivateNotification*>(LivePrivate.back())->PNID;
}

// Only the oldest may expire. A younger one past its life stays, fully faded, until every older
// one has gone, which keeps departures in order.
void Tarn_PrivateNotification::Update() {
    if (AgeAndFade(kFadeTicks) > kLifeTicks && PNID == FirstPrivNotifyID) delete this;
}

// Overflow is dropped after the new notification is counted. With room 15, a 48th live
// notification deletes the one at index 15, the oldest hidden one. It has not started living, so
// the destructor's order check passes.
Tarn_PrivateNotification* ShowPrivateNotification(const std::string& text, uint32_t colour, int x) {
    auto* notification = new Tarn_PrivateNotification(text, colour, x);
    AttachToGameScreen(notification);
    DropOverflow(LivePrivate, Tarn_PrivateNotification::kRoom);
    return notification;
}

// ---- Global -------------------------------------------------------------------------------------

Tarn_GlobalNotification::Tarn_GlobalNotification(const std::string& text, uint32_t colour, int x)
    : Tarn_Notification(text, colour, x, kFirstY, kStep, kRoom) {
    ID = ++LastGlobalNotifyID;
    FirstGlobalNotifyID = std::min(FirstGlobalNotifyID, ID);
    LiveGlobal.push_back(this);
    Restack(LiveGlobal);
}

Tarn_GlobalNotification::~Tarn_GlobalNotification() {
    delete Label;
    Leave(LiveGlobal, this);
    // They leave in any order, so the ids span the oldest and the newest still live, and start
    // again from 1 once none is.
    FirstGlobalNotifyID =
        LiveGlobal.empty() ? kNoNotifyFirst : static_cast<Tarn_GlobalNotification*>(LiveGlobal.front())->ID;
    LastGlobalNotifyID = LiveGlobal.empty() ? 0 : static_cast<Tarn_GlobalNotification*>(LiveGlobal.back())->ID;
}

void Tarn_GlobalNotification::Update() {
    // A global notification leaves as soon as its own life ends, whatever its rank.
    if (AgeAndFade(kFadeTicks) > kLifeTicks) delete this;
}

Tarn_GlobalNotification* ShowGlobalNotification(const std::string& text, uint32_t colour, int x) {
    auto* notification = new Tarn_GlobalNotification(text, colour, x);
    AttachToGameScreen(notification);
    DropOverflow(LiveGlobal, Tarn_GlobalNotification::kRoom);
    return notification;
}

// ---- Server messages ----------------------------------------------------------------------------

void HandleServerNotice(const Protocol::Server::ServerNotice& message) {
    using Notice = Protocol::Server::ServerNotice;
    // The colour is worked out for every mode, although only the two notification modes use it.
    const uint32_t colour = ui::Rgb(message.Red, message.Green, message.Blue);
    switch (message.Mode) {
        case Notice::kInformation: ShowInformation(message.Text, kInformationTicks); break;
        case Notice::kNoticeWindow: ShowNotice(message.Text, message.Caption); break;
        case Notice::kPrivate: ShowPrivateNotification(message.Text, colour, message.X); break;
        case Notice::kGlobal: ShowGlobalNotification(message.Text, colour, message.X); break;
        default: Log("server notice of unknown mode %u ignored", message.Mode); break;
    }
}

std::string WarningText(uint32_t code) {
    static constexpr const char* kTexts[] = {"[Warning] You're muted",
                                             "[Warning] Please wait before you attempt to trade again",
                                             "[Warning] Please wait before you attempt another party request",
                                             "[Warning] You are not allowed to talk on the guild channel",
                                             "[Warning] There is no map for this area",
                                             "[Warning] You do not have any pets."};
    // A code beyond the table gives the empty string. HandleWarning reads that as "show nothing".
    return code < std::size(kTexts) ? kTexts[code] : "";
}

void HandleWarning(uint32_t code) {
    const std::string text = WarningText(code);
    if (!text.empty()) ShowInformation(text, kInformationTicks);
}

void HandleFriendLoggedInOrOff(const Protocol::Server::FriendLoggedInOrOff& message) {
    // The sound is heard on every screen; the line needs the game screen to stand on.
    if (message.LoggedIn) PlayInterfaceSound(kFriendInSound);
    // The sound plays on any screen. Notifications need GameScreenRoot to attach to, so they are
    // made only while the game screen is active.
    if (!GameScreenActive()) return;
    if (message.LoggedIn)
        ShowPrivateNotification(message.Name + " logged in", kFriendInColour, kFriendNoticeX);
    else
        ShowPrivateNotification(message.Name + " logged off", kFriendOffColour, kFriendNoticeX);
}
