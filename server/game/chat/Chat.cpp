// The chat relay: local speech to those who see the speaker, shouts to everyone, whispers to one
// player by name. A text's first character chooses its rule; "$" texts go to the world's staff
// commands, the group, guild, player commands and announcements to ChatCommands.cpp.

#include "server/game/chat/Chat.h"

#include "protocol/chat_messages.h"
#include "protocol/player_service_messages.h"
#include "server/game/Ignoring.h"
#include "server/game/World.h"
#include "server/game/WorldRow.h"
#include "server/game/shards/Shards.h"

#include "protocol/encodings.h"
#include "rules/Chat.h"
#include "server/core/Log.h"

namespace TarnelServer {

namespace S = Protocol::Server;

namespace {

constexpr uint8_t kGlobalChannel = 1;
constexpr uint8_t kGuildChannel = 2;
constexpr uint8_t kPartyChannel = 3;
/// 105's "not allowed to talk on the guild channel".
constexpr uint8_t kNoGuildWarning = 3;
constexpr uint8_t kNotFound = 0;
constexpr uint8_t kIgnored = 3;

bool AllPrintable(const std::string& text) {
    for (unsigned char c : text)
        if (c < 32 || c == 127) return false;
    return true;
}

// A ceiling a player's client never reaches; the flood limit below answers well before it.
constexpr TRate kChatRate{10, 1000};

}  // namespace

void TChat::AddRows(TSessionTable& table, TWorldSessions& world) {
    namespace C = Protocol::Client;
    table.Add({WorldRow<C::ChatText>(
        world, kChatRate,
        [this](TWorld& w, TSession&, TPlayer& p, const C::ChatText& m) { Chat(w, p, m.Text); })});
}

void TChat::Chat(TWorld& world, TPlayer& player, const std::string& text) {
    if (!player.Serving()) return world.DropRequest(player);
    if (text.empty() || text.size() > Rules::kMaxChatText || !AllPrintable(text)) {
        player.Sink->RequestDropped("a chat text of " + std::to_string(text.size()) +
                                    " characters that no client sends ('" + player.Character.Name +
                                    "')");
        return;
    }
    if (!Allowed(world, player)) return;
    switch (Rules::ChatKindOf(text[0])) {
        case Rules::TChatKind::Whisper: return Whisper(world, player, text.substr(1));
        case Rules::TChatKind::Shout: return Shout(world, player, text.substr(1));
        case Rules::TChatKind::Group: return PartyChat(world, player, text.substr(1));
        case Rules::TChatKind::Guild: return GuildChat(world, player, text.substr(1));
        case Rules::TChatKind::Staff: return world.RunStaffCommand(player, text);
        case Rules::TChatKind::Announcement: return Announce(world, player, text.substr(1));
        case Rules::TChatKind::Say:
            if (!PlayerCommand(world, player, text)) Say(world, player, text);
    }
}

void TChat::Say(TWorld& world, TPlayer& player, const std::string& text) {
    for (TPlayer* viewer : player.Watchers)
        if (!Ignores(world, *viewer, player))
            Send(*viewer, S::ObjectSpeaks{static_cast<uint32_t>(viewer->IndexOf(&player)), text});
}

void TChat::Shout(TWorld& world, TPlayer& player, const std::string& text) {
    if (text.empty()) return;
    for (TPlayer* other : world.Everyone())
        if (other != &player && !Ignores(world, *other, player))
            Send(*other, S::ChannelChat{kGlobalChannel, player.Character.Name, text});
    if (TShardLink* shards = world.Feature<TShardLink>()) shards->Shout(world, player, text);
}

void TChat::PartyChat(TWorld& world, TPlayer& player, const std::string& text) {
    IPartyMembers* parties = world.Feature<IPartyMembers>();
    const std::vector<TPlayer*> members =
        parties ? parties->PartyMembers(world, player) : std::vector<TPlayer*>{};
    if (members.empty()) return world.SystemLine(player, "You are not in a group.");
    if (text.empty()) return;
    // The speaker sees his own bubble; the line goes to the others only.
    for (TPlayer* member : members)
        if (member != &player)
            Send(*member, S::ChannelChat{kPartyChannel, player.Character.Name, text});
}

void TChat::GuildChat(TWorld& world, TPlayer& player, const std::string& text) {
    IGuildMembers* guilds = world.Feature<IGuildMembers>();
    const std::vector<TPlayer*> members =
        guilds ? guilds->GuildMembers(world, player) : std::vector<TPlayer*>{};
    if (members.empty()) return Send(player, S::RequestRefusedWithWarning{kNoGuildWarning});
    if (text.empty()) return;
    for (TPlayer* member : members)
        if (!Ignores(world, *member, player))
            Send(*member, S::ChannelChat{kGuildChannel, player.Character.Name, text});
    if (TShardLink* shards = world.Feature<TShardLink>(); shards && player.Character.Guild)
        shards->GuildLine(world, player, player.Character.Guild->Guild, text);
}

void TChat::Whisper(TWorld& world, TPlayer& player, const std::string& text) {
    size_t space = text.find(' ');
    std::string name = text.substr(0, space);
    std::string message = space == std::string::npos ? std::string() : text.substr(space + 1);
    TPlayer* target = name.empty() ? nullptr : world.FindPlayer(name);
    // A player on another shard: that shard delivers it, or answers why not.
    if (TShardLink* shards = world.Feature<TShardLink>();
        !target && !message.empty() && shards && shards->Whisper(world, player, name, message))
        return;
    if (!target || message.empty()) {
        // The refusal names the addressee in at most the 15 characters a name field holds.
        Send(player, S::WhisperNotDelivered{name.substr(0, Protocol::kMaxNameLength), kNotFound});
        return;
    }
    // Someone who ignores the sender is told nothing; the sender learns he is ignored.
    if (Ignores(world, *target, player))
        return Send(player, S::WhisperNotDelivered{target->Character.Name, kIgnored});
    Send(*target, S::WhisperReceived{player.Character.Name, message});
}

}  // namespace TarnelServer
