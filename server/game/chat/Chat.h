#pragma once
// The chat: client 16 (the chat text) relayed by its first character's rule: local speech to
// those who see the speaker, shouts to everyone, whispers to one player by name, group and guild
// lines, the players' "#" commands, the staff's "@" announcements, and "$" texts to the world's
// staff commands ("$w" and "$s" are the chat's own). The flood limit is kept per player here.

#include "server/core/RateLimiter.h"
#include "server/game/Feature.h"

#include <string>
#include <vector>

namespace TarnelServer {

/// The party a player belongs to, for the party chat; the parties slice implements it.
class IPartyMembers {
public:
    virtual ~IPartyMembers() = default;
    /// Every member of the player's party in the world, himself included; empty without a party.
    virtual std::vector<TPlayer*> PartyMembers(TWorld& world, const TPlayer& player) = 0;
};

/// The guild a player belongs to, for the guild chat; the guilds slice implements it.
class IGuildMembers {
public:
    virtual ~IGuildMembers() = default;
    /// Every member of the player's guild in the world, himself included; empty outside a guild.
    virtual std::vector<TPlayer*> GuildMembers(TWorld& world, const TPlayer& player) = 0;
};

class TChat : public IWorldFeature {
public:
    void AddRows(TSessionTable& table, TWorldSessions& world) override;
    void Start(TWorld& world) override;
    /// The greeting on channel 6.
    void Enter(TWorld& world, TPlayer& player) override;
    void Leave(TWorld& world, TPlayer& player) override;

    /// A chat text from the player, as client 16 brings it.
    void Chat(TWorld& world, TPlayer& player, const std::string& text);

private:
    struct FloodState {
        TRateLimit Texts{5, 3000};
        bool Noticed = false;  ///< the excess of a burst is answered once
    };

    /// False (and one system line per burst) beyond 5 texts in 3 seconds.
    bool Allowed(TWorld& world, TPlayer& player);
    void Say(TWorld& world, TPlayer& player, const std::string& text);
    void Shout(TWorld& world, TPlayer& player, const std::string& text);
    void Whisper(TWorld& world, TPlayer& player, const std::string& text);
    /// "'text": channel 3 to the other members of the speaker's party.
    void PartyChat(TWorld& world, TPlayer& player, const std::string& text);
    /// "&text": channel 2 to the members of the speaker's guild, himself included.
    void GuildChat(TWorld& world, TPlayer& player, const std::string& text);
    /// "#usage", "#loc", "#arenarec"; false for any other text.
    bool PlayerCommand(TWorld& world, TPlayer& player, const std::string& text);
    /// "@text" from staff: channel 4 to everyone.
    void Announce(TWorld& world, TPlayer& player, const std::string& text);

    TPlayerTable<FloodState> Flood;
};

}  // namespace TarnelServer
