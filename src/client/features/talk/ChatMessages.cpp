/*
 * Routes the server's whispers, channel chat and whisper refusals to the chat area's lists, the
 * chat log, speech bubbles and interface sounds. A whisper goes to the sender's private chat when
 * FindPrivateChat returns one, else to the local list. Channel chat chooses its list, log kind,
 * bubble and sound by channel number. A refusal tells its reason, and a sender who cannot be found
 * also closes that private chat and switches to the system list.
 */
#include "client/features/talk/ChatMessages.h"

#include <array>
#include <string>

#include "client/chat/ChatArea.h"
#include "client/chat/Tarn_ChatList.h"
#include "client/features/talk/SendChat.h"
#include "client/features/talk/Speech.h"
#include "client/net/MessageRegistry.h"
#include "client/runtime/ChatLog.h"
#include "client/runtime/Log.h"
#include "client/ui/Tarn_Control.h"
#include "protocol/chat_messages.h"

namespace talk {

namespace {

// Channel numbers follow on from 1: global 1, guild 2, group 3, staff 4, system 5, announcement 6.
enum : uint8_t {
    kChannelGlobal = 1,
    kChannelGuild,
    kChannelGroup,
    kChannelStaff,
    kChannelSystem,
    kChannelAnnouncement
};
// Reason codes of a refused whisper.
enum : uint8_t { kNotFound = 0, kPrivateOff = 1, kCannotReceive = 2, kIgnoresYou = 3 };
constexpr int kGuildSound = 29, kGroupSound = 18, kStaffSound = 5, kSystemSound = 5, kAnnouncementSound = 14;

// Staff and announcement lines appear in the local, global and system lists at once.
void ToLocGlbSys(const std::string& name, const std::string& text, int kind) {
    for (Tarn_ChatList* list : {ChatArea.Local, ChatArea.Global, ChatArea.System}) AddChatLine(list, name, text, kind);
}

}  // namespace

void HandleWhisperReceived(const Protocol::Server::WhisperReceived& message) {
    LogChat(kLogWhisper, message.Name, message.Text);
    Tarn_ChatList* list = FindPrivateChat(message.Name);
    AddChatLine(list ? list : ChatArea.Local, message.Name, message.Text, kLineWhisperReceived);
    PlayInterfaceSound(kWhisperSound);
}

void HandleChannelChat(const Protocol::Server::ChannelChat& message) {
    const std::string& name = message.Name;
    const std::string& text = message.Text;
    switch (message.Channel) {
        case kChannelGlobal:
            AddChatLine(ChatArea.Global, name, text, kLineGlobal);
            LogChat(kLogGlobal, name, text);
            return;
        case kChannelGuild:
            AddChatLine(ChatArea.Guild, name, text, kLineGuild);
            LogChat(kLogGuild, name, text);
            PlayInterfaceSound(kGuildSound);
            return;
        case kChannelGroup:
            AddChatLine(ChatArea.Local, name, text, kLineGroup);
            LogChat(kLogGroup, name, text);
            // Group text also shows as a bubble over the speaker named in the message.
            ShowSpeechOver(name, text, kBubbleGroup);
            PlayInterfaceSound(kGroupSound);
            return;
        case kChannelStaff:
            ToLocGlbSys(name, text, kLineStaffAnnouncement);
            LogChat(kLogAnnouncement, name, text);
            PlayInterfaceSound(kStaffSound);
            return;
        case kChannelSystem:
            AddChatLine(ChatArea.System, "", text, kLineServer);
            // While a command's answer is awaited, the system list is brought forward so the
            // answer is seen.
            if (AwaitingCommandAnswer()) ShowSystemLines();
            LogChat(kLogSystem, "", text);
            PlayInterfaceSound(kSystemSound);
            return;
        case kChannelAnnouncement:
            ToLocGlbSys(name, text, kLineAnnouncement);
            LogChat(kLogAnnouncement, name, text);
            // An announcement shows as a bubble over the player's own character.
            ShowOwnSpeech(text, kBubbleSpeech);
            PlayInterfaceSound(kAnnouncementSound);
            return;
        default: return;  // 0 and 7
    }
}

void HandleWhisperNotDelivered(const Protocol::Server::WhisperNotDelivered& message) {
    // The name is raw bytes: a line break in it must not start a line of its own.
    const std::string name = OneLine(message.Name);
    static const std::array<const char*, 3> kReasons = {" deactivated private messages",
                                                        " can't receive private messages", " ignores you"};
    // Reason 0 is handled apart: the private chat with that name is closed and the system list
    // selected.
    if (message.Reason == kNotFound) {
        AddSystemLine(name + " couldn't be found", kLineWhisperProblem);
        ClosePrivateChat(ExistingPrivateChat(name));
        SelectList(ChatArea.System);
        return;
    }
    // Reasons 1 to 3 index kReasons from 0, so reason 3 gives " ignores you"; 0 is already handled
    // above, so Reason - 1 never goes below 0.
    if (message.Reason > kIgnoresYou) {
        Log("whisper refusal with unknown reason %d ignored", message.Reason);
        return;
    }
    Tarn_ChatList* list = FindPrivateChat(name);
    // The refusal is shown as a line spoken by "Server".
    AddChatLine(list ? list : ChatArea.Local, "Server", name + kReasons[message.Reason - 1], kLineWhisperProblem);
}

void RegisterChatMessages() {
    using namespace Protocol::Server;
    OnServer<WhisperReceived>(HandleWhisperReceived);
    OnServer<ChannelChat>(HandleChannelChat);
    OnServer<WhisperNotDelivered>(HandleWhisperNotDelivered);
}

}  // namespace talk
