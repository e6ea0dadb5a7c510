// Notes between shards. Every note a peer sends is outside input: its fields are counted, its
// numbers read exactly and its names and texts held to what a client of this world could send;
// anything else is left out with one log line.

#include "server/game/shards/Shards.h"

#include "protocol/chat_messages.h"
#include "protocol/encodings.h"
#include "protocol/interface_messages.h"
#include "rules/Chat.h"
#include "server/core/Log.h"
#include "server/game/FriendLists.h"
#include "server/game/Ignoring.h"
#include "server/game/Outbound.h"
#include "server/game/World.h"

#include <algorithm>
#include <cctype>
#include <charconv>

namespace TarnelServer {

namespace S = Protocol::Server;

namespace {

constexpr uint8_t kGlobalChannel = 1;
constexpr uint8_t kGuildChannel = 2;
/// 108's reasons: no such player, he ignores the sender.
constexpr uint8_t kNotFound = 0;
constexpr uint8_t kIgnored = 3;
constexpr size_t kMaxTitle = 31;
constexpr size_t kMaxTag = 8;

bool Printable(const std::string& text, size_t longest) {
    return text.size() <= longest && std::all_of(text.begin(), text.end(), [](char c) {
               const unsigned char u = static_cast<unsigned char>(c);
               return u >= 32 && u != 127;
           });
}

/// A character's name as a peer may announce it: what a name field carries, without spaces.
/// Looser than the rules for new names, which a name stored long ago need not meet.
bool Name(const std::string& text) {
    return !text.empty() && Printable(text, Protocol::kMaxNameLength) &&
           text.find(' ') == std::string::npos;
}

bool ChatText(const std::string& text) {
    return !text.empty() && Printable(text, Rules::kMaxChatText);
}

bool Number(const std::string& text, int64_t& out) {
    auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), out);
    return error == std::errc() && end == text.data() + text.size() && out >= 0;
}

bool SameName(const std::string& a, const std::string& b) {
    return a.size() == b.size() && std::equal(a.begin(), a.end(), b.begin(), [](char x, char y) {
               return std::tolower(static_cast<unsigned char>(x)) ==
                      std::tolower(static_cast<unsigned char>(y));
           });
}

}  // namespace

void TShardLink::Publish(ShardNote note) {
    if (Bus) Bus->Publish(std::move(note));
}

void TShardLink::Announce(const TPlayer& player) {
    const CharacterRecord& c = player.Character;
    Publish({{},
             "enter",
             {std::to_string(c.Id), c.Name, c.Title, std::to_string(c.Guild ? c.Guild->Guild : 0),
              c.Guild ? c.Guild->Tag : std::string()}});
}

void TShardLink::Enter(TWorld&, TPlayer& player) { Announce(player); }

void TShardLink::Leave(TWorld&, TPlayer& player) {
    Publish({{}, "leave", {std::to_string(player.Character.Id)}});
}

void TShardLink::Tick(TWorld& world) {
    if (!Bus) return;
    ShardMail mail = Bus->Receive();
    if (mail.Joined) {
        // What the peers said while this shard was away is lost: forget them, ask them to
        // announce their players again, and announce ours.
        while (!Peers.empty()) Forget(world, Peers.begin()->first);
        Publish({{}, "hello", {}});
        for (const TPlayer* player : world.PlayersInGame()) Announce(*player);
        NextAlive = world.Now() + kAliveMs;
    }
    for (const ShardNote& note : mail.Notes) Deliver(world, note);
    if (world.Now() >= NextAlive) {
        Publish({{}, "alive", {}});
        NextAlive = world.Now() + kAliveMs;
    }
    std::vector<std::string> silent;
    for (const auto& [shard, peer] : Peers)
        if (world.Now() - peer.LastHeard > kSilenceMs) silent.push_back(shard);
    for (const std::string& shard : silent) {
        LogLine("shards: " + shard + " fell silent, its players are taken for gone");
        Forget(world, shard);
    }
}

void TShardLink::Deliver(TWorld& world, const ShardNote& note) {
    if (note.From == Bus->Shard()) return;
    auto refuse = [&] {
        LogLine("shards: ignored a " + note.Kind + " note from " + note.From + " with " +
                std::to_string(note.Fields.size()) + " field(s) out of shape");
    };
    const auto& f = note.Fields;
    int64_t a = 0, b = 0;
    if (note.Kind == "hello" || note.Kind == "alive") {
        if (!f.empty()) return refuse();
        Peer& peer = Peers[note.From];
        peer.LastHeard = world.Now();
        // A shard starting or back after an outage knows nothing of ours.
        if (note.Kind == "hello") {
            Forget(world, note.From);
            Peers[note.From].LastHeard = world.Now();
            for (const TPlayer* player : world.PlayersInGame()) Announce(*player);
        }
    } else if (note.Kind == "enter") {
        if (f.size() != 5 || !Number(f[0], a) || !Name(f[1]) || !Printable(f[2], kMaxTitle) ||
            !Number(f[3], b) || !Printable(f[4], kMaxTag))
            return refuse();
        Entered(world, note);
    } else if (note.Kind == "leave") {
        if (f.size() != 1 || !Number(f[0], a)) return refuse();
        Peer& peer = Peers[note.From];
        peer.LastHeard = world.Now();
        Left(world, peer, a);
    } else if (note.Kind == "whisper") {
        // to, sender's id, sender's name, text
        if (f.size() != 4 || !Name(f[0]) || !Number(f[1], a) || !Name(f[2]) || !ChatText(f[3]))
            return refuse();
        Peers[note.From].LastHeard = world.Now();
        TPlayer* target = world.FindPlayer(f[0]);
        if (!target || IgnoresCharacter(world, *target, a)) {
            Publish({{},
                     "unheard",
                     {f[2], target ? target->Character.Name : f[0],
                      std::to_string(target ? kIgnored : kNotFound)}});
            return;
        }
        Send(*target, S::WhisperReceived{f[2], f[3]});
    } else if (note.Kind == "unheard") {
        // the sender, the addressee, the reason
        if (f.size() != 3 || !Name(f[0]) || !Name(f[1]) || !Number(f[2], a) ||
            (a != kNotFound && a != kIgnored))
            return refuse();
        if (TPlayer* sender = world.FindPlayer(f[0]))
            Send(*sender, S::WhisperNotDelivered{f[1], static_cast<uint8_t>(a)});
    } else if (note.Kind == "shout" || note.Kind == "guild") {
        // [guild,] sender's id, sender's name, text
        const bool guild = note.Kind == "guild";
        const size_t at = guild ? 1 : 0;
        if (f.size() != at + 3 || (guild && !Number(f[0], b)) || !Number(f[at], a) ||
            !Name(f[at + 1]) || !ChatText(f[at + 2]))
            return refuse();
        Peers[note.From].LastHeard = world.Now();
        for (TPlayer* player : world.Everyone()) {
            if (guild && (!player->Character.Guild || player->Character.Guild->Guild != b))
                continue;
            if (!IgnoresCharacter(world, *player, a))
                Send(*player,
                     S::ChannelChat{guild ? kGuildChannel : kGlobalChannel, f[at + 1], f[at + 2]});
        }
    } else {
        LogLine("shards: ignored a note of unknown kind '" + note.Kind + "' from " + note.From);
    }
}

void TShardLink::Entered(TWorld& world, const ShardNote& note) {
    Peer& peer = Peers[note.From];
    peer.LastHeard = world.Now();
    RemotePlayer player{note.From, 0, note.Fields[1], note.Fields[2], 0, note.Fields[4]};
    Number(note.Fields[0], player.Id);
    Number(note.Fields[3], player.Guild);
    // A character is in one shard at a time; announced again, he is where the last note says,
    // and his friends hear of him only the first time.
    bool known = false;
    for (auto& [shard, other] : Peers)
        known = std::erase_if(other.Players,
                              [&](const RemotePlayer& p) { return p.Id == player.Id; }) > 0 ||
                known;
    peer.Players.push_back(player);
    if (!known) TellFriends(world, player.Id, player.Name, true);
}

void TShardLink::Left(TWorld& world, Peer& peer, int64_t character) {
    auto it = std::find_if(peer.Players.begin(), peer.Players.end(),
                           [&](const RemotePlayer& p) { return p.Id == character; });
    if (it == peer.Players.end()) return;
    const std::string name = it->Name;
    peer.Players.erase(it);
    TellFriends(world, character, name, false);
}

void TShardLink::Forget(TWorld& world, const std::string& shard) {
    auto it = Peers.find(shard);
    if (it == Peers.end()) return;
    std::vector<RemotePlayer> gone = std::move(it->second.Players);
    Peers.erase(it);
    for (const RemotePlayer& p : gone) TellFriends(world, p.Id, p.Name, false);
}

void TShardLink::TellFriends(TWorld& world, int64_t character, const std::string& name, bool in) {
    for (TPlayer* player : world.Everyone())
        if (HasFriendCharacter(world, *player, character))
            Send(*player, S::FriendLoggedInOrOff{in, name});
}

const RemotePlayer* TShardLink::FindRemote(const std::string& name) const {
    for (const auto& [shard, peer] : Peers)
        for (const RemotePlayer& p : peer.Players)
            if (SameName(p.Name, name)) return &p;
    return nullptr;
}

bool TShardLink::IsRemoteCharacter(int64_t character) const {
    for (const auto& [shard, peer] : Peers)
        for (const RemotePlayer& p : peer.Players)
            if (p.Id == character) return true;
    return false;
}

std::vector<const RemotePlayer*> TShardLink::RemotePlayers() const {
    std::vector<const RemotePlayer*> all;
    for (const auto& [shard, peer] : Peers)
        for (const RemotePlayer& p : peer.Players) all.push_back(&p);
    return all;
}

bool TShardLink::Whisper(TWorld&, TPlayer& from, const std::string& to, const std::string& text) {
    const RemotePlayer* target = FindRemote(to);
    if (!target || !Bus) return false;
    Publish({{},
             "whisper",
             {target->Name, std::to_string(from.Character.Id), from.Character.Name, text}});
    return true;
}

void TShardLink::Shout(TWorld&, TPlayer& from, const std::string& text) {
    Publish({{}, "shout", {std::to_string(from.Character.Id), from.Character.Name, text}});
}

void TShardLink::GuildLine(TWorld&, TPlayer& from, int64_t guild, const std::string& text) {
    Publish(
        {{},
         "guild",
         {std::to_string(guild), std::to_string(from.Character.Id), from.Character.Name, text}});
}

}  // namespace TarnelServer
