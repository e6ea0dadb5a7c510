// The online player list: client 41 answered with 65, everyone in the game, at most once every
// 20 seconds per session (a request sooner is ignored: the client asks at most every 20).

#include "server/game/online/OnlineList.h"

#include "protocol/chat_messages.h"
#include "protocol/framing.h"
#include "server/core/Session.h"
#include "server/game/FriendLists.h"
#include "server/game/Outbound.h"
#include "server/game/WorldSessions.h"

namespace TarnelServer {

Protocol::Server::OnlinePlayerList OnlineListOf(const std::vector<const TPlayer*>& players,
                                                const TWorld* world, const TPlayer* asker,
                                                const std::vector<const RemotePlayer*>& remote) {
    Protocol::Server::OnlinePlayerList list;
    list.Players.reserve(players.size());
    // Without an asker, no entry gets flag 8 or flag 16.
    const auto& ownGuild = asker ? asker->Character.Guild : std::nullopt;
    for (const TPlayer* p : players) {
        Protocol::Server::OnlinePlayerList::Player entry;
        entry.Name = p->Character.Name;
        if (!p->Character.Title.empty()) entry.Title = p->Character.Title;
        const auto& guild = p->Character.Guild;
        if (guild) entry.Tag = guild->Tag;
        entry.Flag8 = asker && world && HasFriend(*world, *asker, *p);
        // Players outside any guild are never flagged, because both guilds must exist before their
        // ids are compared.
        entry.Flag16 = ownGuild && guild && guild->Guild == ownGuild->Guild;
        list.Players.push_back(std::move(entry));
    }
    for (const RemotePlayer* p : remote) {
        Protocol::Server::OnlinePlayerList::Player entry;
        entry.Name = p->Name;
        if (!p->Title.empty()) entry.Title = p->Title;
        // A remote guild of 0 means no guild, so no tag is sent.
        if (p->Guild != 0) entry.Tag = p->Tag;
        entry.Flag8 = asker && world && HasFriendCharacter(*world, *asker, p->Id);
        entry.Flag16 = ownGuild && p->Guild == ownGuild->Guild;
        list.Players.push_back(std::move(entry));
    }
    // The list travels in one frame: with more players online than it holds, it ends where the
    // frame does (the count shrinks in proportion until the body fits).
    for (;;) {
        TBitStream body(0, kBodyStreamBuffer, kBodyStreamBuffer);
        list.Write(body);
        const size_t size =
            body.ReadAll().size() +
            Protocol::ServerHeaderLength(Protocol::TypeByte(list.kType), Protocol::kMaxFrameLength);
        if (size <= Protocol::kMaxFrameLength || list.Players.empty()) break;
        // The count shrinks by the ratio of the frame to the body. With 300 players and a size of
        // 1.5 frames, 300 players become 200. The loop then measures again, because names differ
        // in length. Since the ratio is below 1, the count strictly falls, so the loop ends.
        list.Players.resize(list.Players.size() * Protocol::kMaxFrameLength / size);
    }
    return list;
}

void TOnlineList::AddRows(TSessionTable& table, TWorldSessions& world) {
    table.Add({Protocol::ClientType::OnlineListRequest,
               {SessionState::InGame},
               [this, &world](TSession& session, const Protocol::TClientLink::Message& message) {
                   Protocol::Client::OnlineListRequest request;
                   if (!session.Decode(message, request)) return;
                   TPlayer* player = world.Serve(session);
                   if (!player) return;
                   const int64_t now = world.World().Now();
                   // The first request of a session is answered and stamped. After that, with a
                   // stamp at 0, a request at 15000 ms is ignored and one at 20000 ms is answered.
                   // The stamp is keyed by session id, so it outlasts leaving the world.
                   auto [sent, first] = LastSent.try_emplace(session.Id(), now);
                   if (!first && now - sent->second < kPauseMs) return;
                   sent->second = now;
                   // Without a shard link, only this world's players are listed.
                   const TShardLink* shards = world.World().Feature<TShardLink>();
                   Send(*player, OnlineListOf(world.World().PlayersInGame(), &world.World(), player,
                                              shards ? shards->RemotePlayers()
                                                     : std::vector<const RemotePlayer*>{}));
               },
               nullptr,
               {2, 1000}});
}

void TOnlineList::Tick(TWorld& world) {
    const int64_t now = world.Now();
    // Pruning runs at most once per pause.
    if (now < NextPrune) return;
    NextPrune = now + kPauseMs;
    // The entries removed are exactly those whose next request would be answered anyway, so
    // pruning changes no answer.
    std::erase_if(LastSent, [now](const auto& entry) { return now - entry.second >= kPauseMs; });
}

}  // namespace TarnelServer
