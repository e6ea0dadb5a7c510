#pragma once
// The other shards over the same database, as this world sees them: who is in the game there
// (announced when they enter and leave, forgotten when their shard falls silent), and the chat
// that crosses: whispers to a player there, shouts, guild lines. Without a bus nothing crosses
// and the world is alone.

#include "server/core/ShardBus.h"
#include "server/game/Feature.h"

#include <cstdint>
#include <map>
#include <string>
#include <unordered_map>
#include <vector>

namespace TarnelServer {

/// A player in the game on another shard, as that shard announced him.
struct RemotePlayer {
    std::string Shard;
    int64_t Id = 0;
    std::string Name, Title;
    int64_t Guild = 0;  ///< 0 outside a guild
    std::string Tag;
};

class TShardLink : public IWorldFeature {
public:
    /// A shard says it is alive this often; one silent for kSilenceMs is taken for gone.
    static constexpr int64_t kAliveMs = 5000;
    static constexpr int64_t kSilenceMs = 20000;

    /// The bus to the other shards (owned by the caller); none: the world is alone.
    void UseBus(IShardBus* bus) { Bus = bus; }

    void Enter(TWorld& world, TPlayer& player) override;
    void Leave(TWorld& world, TPlayer& player) override;
    /// Reads the bus: peers' notes delivered, this shard announced when the bus joins, silent
    /// shards forgotten.
    void Tick(TWorld& world) override;

    /// The player on another shard with this name, letter case ignored, or nullptr.
    const RemotePlayer* FindRemote(const std::string& name) const;
    bool IsRemoteCharacter(int64_t character) const;
    /// Everyone announced by the other shards, by shard and then in the order they came.
    std::vector<const RemotePlayer*> RemotePlayers() const;

    /// A whisper to a player on another shard; false when no shard has him (the caller answers).
    bool Whisper(TWorld& world, TPlayer& from, const std::string& to, const std::string& text);
    void Shout(TWorld& world, TPlayer& from, const std::string& text);
    /// A guild line to the guild's members on the other shards.
    void GuildLine(TWorld& world, TPlayer& from, int64_t guild, const std::string& text);

private:
    struct Peer {
        int64_t LastHeard = 0;
        std::vector<RemotePlayer> Players;
    };

    void Announce(const TPlayer& player);
    void Deliver(TWorld& world, const ShardNote& note);
    void Entered(TWorld& world, const ShardNote& note);
    void Left(TWorld& world, Peer& peer, int64_t character);
    /// Forgets the shard's players, telling their friends here they are gone.
    void Forget(TWorld& world, const std::string& shard);
    void TellFriends(TWorld& world, int64_t character, const std::string& name, bool in);
    void Publish(ShardNote note);

    IShardBus* Bus = nullptr;
    std::map<std::string, Peer> Peers;
    int64_t NextAlive = 0;
};

}  // namespace TarnelServer
