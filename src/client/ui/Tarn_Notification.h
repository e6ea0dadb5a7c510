#pragma once
// Self-expiring lines of text over the game screen: private notifications stack upwards from the
// bottom of the view and leave strictly in order; global ones stack downwards from the top and
// leave in any order. Both are children of the game screen, so they vanish with it.

#include <string>

#include "client/ui/Tarn_Control.h"

class Tarn_TextLabel;

inline constexpr int32_t kNoNotifyFirst = 100000;
extern int32_t FirstPrivNotifyID, LastPrivNotifyID;
extern int32_t FirstGlobalNotifyID, LastGlobalNotifyID;

class Tarn_PrivateNotification : public Tarn_Control {
public:
    static constexpr int kFadeTicks = 100, kLifeTicks = 140;

    Tarn_PrivateNotification(const std::string& text, uint32_t colour, int x);
    ~Tarn_PrivateNotification() override;
    void Update() override;

    int32_t PNID;
    Tarn_TextLabel* Label;
};

class Tarn_GlobalNotification : public Tarn_Control {
public:
    static constexpr int kFadeTicks = 240, kLifeTicks = 280;

    Tarn_GlobalNotification(const std::string& text, uint32_t colour, int x);
    ~Tarn_GlobalNotification() override;
    void Update() override;

    int32_t ID;
    Tarn_TextLabel* Label;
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

/// Server message 104: the text on the information bar, in a notice window or as a notification.
/// A mode the client does not know is ignored.
void HandleServerNotice(const Protocol::Server::ServerNotice& message);
/// Server message 73: "<name> logged in" (with its sound) or "<name> logged off".
void HandleFriendLoggedInOrOff(const Protocol::Server::FriendLoggedInOrOff& message);

inline constexpr uint32_t kFriendInColour = 16765600;
inline constexpr uint32_t kFriendOffColour = 11850495;
inline constexpr int kFriendNoticeX = 510;
inline constexpr int kFriendInSound = 76;
inline constexpr int kInformationTicks = 160;
