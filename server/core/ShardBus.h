#pragma once
// Notes between shards: several world processes over one database tell each other who entered
// and left and carry whispers, shouts and guild lines across. A note is one small text payload,
// so it fits a PostgreSQL notification; whatever arrives is outside input, checked here once.

#include <cstddef>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace TarnelServer {

struct ShardNote {
    std::string From;  ///< the sending shard; the bus fills it in on publishing
    std::string Kind;
    std::vector<std::string> Fields;
};

/// A payload's whole length: well under PostgreSQL's 8000 bytes, and room for a chat line.
constexpr size_t kMaxShardPayload = 1000;

/// "s1\t<from>\t<kind>\t<field>..." where '%', tab, control bytes and bytes from 0x80 travel as
/// %XX: a payload is plain ASCII whatever encoding the game's texts use. Nothing when it would be
/// longer than kMaxShardPayload.
std::optional<std::string> EncodeShardNote(const ShardNote& note);
/// The note, or nothing with the reason in `error`: too long, another version, a bad shard name,
/// a bad escape, no kind.
std::optional<ShardNote> DecodeShardNote(std::string_view payload, std::string& error);

/// What the bus brought since it was last asked.
struct ShardMail {
    /// The bus is connected anew (the first time, or after an outage): whatever the peers said
    /// meanwhile is lost, so the world announces itself again and forgets what it knew of them.
    bool Joined = false;
    std::vector<ShardNote> Notes;
};

class IShardBus {
public:
    virtual ~IShardBus() = default;
    /// This process's shard.
    virtual const std::string& Shard() const = 0;
    /// Sends the note to every other shard (From is set to Shard()); false when it could not go
    /// out, and then it is lost: notes are news, the rows are the truth.
    virtual bool Publish(ShardNote note) = 0;
    /// The peers' notes in the order they came, never blocking; what failed the checks was
    /// logged and left out.
    virtual ShardMail Receive() = 0;
};

/// Shards in one process, joined through a hub (the tests' several worlds, or a single server
/// alone on its hub: nothing crosses). Each bus hears the others' notes, not its own.
class TLocalShardHub {
public:
    std::unique_ptr<IShardBus> Join(const std::string& shard);

private:
    class TBus;
    friend class TBus;
    std::vector<TBus*> Buses;
};

/// The bus over PostgreSQL's LISTEN/NOTIFY on a connection of its own, reconnecting with backoff
/// after an outage and logging once per outage. `address` is a libpq connection string or URI.
std::unique_ptr<IShardBus> MakePostgresShardBus(const std::string& address,
                                                const std::string& shard);

}  // namespace TarnelServer
