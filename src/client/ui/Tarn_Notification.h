#pragma once
// Self-expiring lines of text over the game screen: private notifications stack upwards from the
// bottom of the view and leave strictly in order; global ones stack downwards from the top and
// leave in any order. Both are children of the game screen, so they vanish with it.
//
// Each stands at its rank among the live ones of its kind (the oldest nearest the start of the
// stack), so the stack closes up when one leaves. One beyond what fits on the screen waits
// hidden, its life not yet running, until an older one makes room.

#include <string>

#include "client/ui/Tarn_Control.h"

class Tarn_TextLabel;

inline constexpr int32_t kNoNotifyFirst = 100000;
/// Notifications of one kind that may wait hidden for room on the screen.
inline constexpr int kMaxWaitingNotifications = 32;
extern int32_t FirstPrivNotifyID, LastPrivNotifyID;
extern int32_t FirstGlobalNotifyID, LastGlobalNotifyID;

/// What both kinds share: the label, its place in the stack and its life.
class Tarn_Notification : public Tarn_Control {
public:
    Tarn_TextLabel* Label = nullptr;
    /// Whether its life runs (it has been shown with room on the screen), and the pass it began.
    bool Living = false;
    int32_t LifeStart = 0;

    /// Puts the label at its rank (1 for the oldest) or hides it when the rank does not fit.
    void Place(int rank);

protected:
    Tarn_Notification(const std::string& text, uint32_t colour, int x, int firstY, int step, int lastRank);
    /// Passes since its life began (0 while waiting); fades the label from fadeFrom on.
    int32_t AgeAndFade(int fadeFrom);

private:
    int FirstY, Step, LastRank;
};

class Tarn_PrivateNotification : public Tarn_Notification {
public:
    static constexpr int kFadeTicks = 100, kLifeTicks = 140;
    /// Rank 1 stands at y = 280, each next one 20 higher; rank 15 is the last at y >= 0.
    static constexpr int kFirstY = 280, kStep = -20, kRoom = 15;

    Tarn_PrivateNotification(const std::string& text, uint32_t colour, int x);
    ~Tarn_PrivateNotification() override;
    void Update() override;

    int32_t PNID;
};

class Tarn_GlobalNotification : public Tarn_Notification {
public:
    static constexpr int kFadeTicks = 240, kLifeTicks = 280;
    /// Rank 1 stands at y = 70, each next one 20 lower; rank 20 is the last whose line ends on
    /// the screen.
    static constexpr int kFirstY = 70, kStep = 20, kRoom = 20;

    Tarn_GlobalNotification(const std::string& text, uint32_t colour, int x);
    ~Tarn_GlobalNotification() override;
    void Update() override;

    int32_t ID;
};

Tarn_PrivateNotification* ShowPrivateNotification(const std::string& text, uint32_t colour, int x);
Tarn_GlobalNotification* ShowGlobalNotification(const std::string& text, uint32_t colour, int x);

/// The fading of a notification aged `age` passes that starts to fade at `fadeFrom`: 0 before,
/// then 6.375 per pass, 255 at most.
uint8_t NotificationFade(int32_t age, int fadeFrom);

/// Both counter pairs back to nothing (start-up and tests).
void ResetNotificationCounters();

namespace Protocol::Server {
struct ServerNotice;
struct FriendLoggedInOrOff;
}  // namespace Protocol::Server

/// Server message 105's text for a code, "" for a code that has none.
std::string WarningText(uint32_t code);

/// Server message 104: the text on the information bar, in a notice window or as a notification.
/// A mode the client does not know is ignored.
void HandleServerNotice(const Protocol::Server::ServerNotice& message);
/// Server message 105: a request refused with its warning on the information bar; a code without
/// a text shows nothing.
void HandleWarning(uint32_t code);
/// Server message 73: "<name> logged in" (with its sound) or "<name> logged off".
void HandleFriendLoggedInOrOff(const Protocol::Server::FriendLoggedInOrOff& message);

inline constexpr uint32_t kFriendInColour = 16765600;
inline constexpr uint32_t kFriendOffColour = 11850495;
inline constexpr int kFriendNoticeX = 510;
inline constexpr int kFriendInSound = 76;
inline constexpr int kInformationTicks = 160;
