// The chat relay's world part: local speech to those who see the speaker, shouts to everyone,
// whispers to one player by name. A text's first character chooses its rule; "$" texts go to
// the staff commands (StaffCommands.cpp), the group, guild, player commands and announcements
// to ChatCommands.cpp.

#include "server/game/World.h"

#include "protocol/encodings.h"
#include "rules/Chat.h"
#include "server/core/Log.h"

namespace TarnelServer {

namespace S = Protocol::Server;

namespace {

constexpr uint8_t kGlobalChannel = 1;
constexpr uint8_t kNotFound = 0;

bool AllPrintable(const std::string& text) {
    for (unsigned char c : text)
        if (c < 32 || c == 127) return false;
    return true;
}

}  // namespace

void TWorld::Chat(TPlayer& player, const std::string& text) {
    if (!player.Serving()) return DropRequest(player);
    if (text.empty() || text.size() > Rules::kMaxChatText || !AllPrintable(text)) {
        player.Sink->RequestDropped("a chat text of " + std::to_string(text.size()) +
                                    " characters that no client sends ('" + player.Character.Name +
                                    "')");
        return;
    }
    if (!ChatAllowed(player)) return;
    switch (Rules::ChatKindOf(text[0])) {
        case Rules::TChatKind::Whisper: return Whisper(player, text.substr(1));
        case Rules::TChatKind::Shout: return Shout(player, text.substr(1));
        case Rules::TChatKind::Group: return GroupChat(player, text.substr(1));
        case Rules::TChatKind::Guild: return GuildChat(player, text.substr(1));
        case Rules::TChatKind::Staff: return StaffCommand(player, text);
        case Rules::TChatKind::Announcement: return Announce(player, text.substr(1));
        case Rules::TChatKind::Say:
            if (!PlayerCommand(player, text)) Say(player, text);
    }
}

void TWorld::Say(TPlayer& player, const std::string& text) {
    for (TPlayer* viewer : player.Watchers)
        Send(*viewer, S::ObjectSpeaks{static_cast<uint32_t>(viewer->IndexOf(&player)), text});
}

void TWorld::Shout(TPlayer& player, const std::string& text) {
    if (text.empty()) return;
    for (auto& [id, other] : Players)
        if (other.get() != &player)
            Send(*other, S::ChannelChat{kGlobalChannel, player.Character.Name, text});
}

void TWorld::Whisper(TPlayer& player, const std::string& text) {
    size_t space = text.find(' ');
    std::string name = text.substr(0, space);
    std::string message = space == std::string::npos ? std::string() : text.substr(space + 1);
    TPlayer* target = name.empty() ? nullptr : FindPlayer(name);
    if (!target || message.empty()) {
        // The refusal names the addressee in at most the 15 characters a name field holds.
        Send(player, S::WhisperNotDelivered{name.substr(0, Protocol::kMaxNameLength), kNotFound});
        return;
    }
    Send(*target, S::WhisperReceived{player.Character.Name, message});
}

}  // namespace TarnelServer
