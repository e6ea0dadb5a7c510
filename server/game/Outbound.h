#pragma once
// The only way the world reaches a player: Send(player, message) with any server message struct
// of the one list. A message that names objects of the player's awareness list (or coordinates of
// his map) is written with the widths of his view at that moment; every other one without. The
// body reaches the player's sink through its one write, which a session implements by framing it
// onto its connection and the tests by decoding it as a client would.

#include "library/TBitStream.h"
#include "protocol/server_messages.h"
#include "protocol/world_widths.h"
#include "server/core/Session.h"
#include "server/game/WorldObjects.h"

#include <cstdint>
#include <string>
#include <type_traits>
#include <vector>

namespace TarnelServer {

class TPlayerSink {
public:
    virtual ~TPlayerSink() = default;

    /// One encoded server message. `view` holds the widths it was written with, nullptr for a
    /// message that takes none.
    virtual void Write(uint8_t type, const std::vector<uint8_t>& body, const ViewWidths* view) = 0;
    /// A request the world did not serve; the connection counts them (a flood ends it).
    virtual void RequestDropped(const std::string& what) = 0;
};

/// Whether message M is written with the receiver's view.
template <typename M>
inline constexpr bool kTakesView = requires(const M& m, TBitStream& s, const ViewWidths& w) {
    m.Write(s, w);
};

template <typename M>
requires Protocol::Server::kListed<M>
void Send(TPlayer& player, const M& message) {
    // Bodies are small: a stream of the default size would zero tens of kilobytes for each one.
    TBitStream body(0, kBodyStreamBuffer, kBodyStreamBuffer);
    if constexpr (kTakesView<M>) {
        const ViewWidths view = player.View();
        message.Write(body, view);
        player.Sink->Write(Protocol::TypeByte(M::kType), body.ReadAll(), &view);
    } else if constexpr (std::is_same_v<M, Protocol::Server::PartyHealth>) {
        // One value per member: the sender's list is the party.
        message.Write(body,
                      Protocol::Server::PartySize{static_cast<uint32_t>(message.Health.size())});
        player.Sink->Write(Protocol::TypeByte(M::kType), body.ReadAll(), nullptr);
    } else if constexpr (requires(TBitStream & s) {
                             message.Write(s, Protocol::Server::CachedListSizes{});
                         }) {
        // One online bit per name of the client's cached list, which the answer before it made
        // equal to the list sent.
        const auto size = static_cast<uint32_t>(message.Online.size());
        message.Write(body, Protocol::Server::CachedListSizes{size, size});
        player.Sink->Write(Protocol::TypeByte(M::kType), body.ReadAll(), nullptr);
    } else {
        message.Write(body);
        player.Sink->Write(Protocol::TypeByte(M::kType), body.ReadAll(), nullptr);
    }
}

}  // namespace TarnelServer
