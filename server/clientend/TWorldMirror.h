#pragma once
// What a client keeps of the world to read the world messages: its awareness list, its map's
// size and the width of NPC instance ids. Every server frame is read exactly as the game client
// reads it, with the widths of the list as it stands, and must write back to the same bytes; a
// frame that does not is a decode error. Used by the server's bot tests and the load client.

#include "protocol/server_messages.h"
#include "server/clientend/TClientEnd.h"

#include <cstdint>
#include <map>
#include <optional>
#include <string>
#include <tuple>
#include <variant>
#include <vector>

namespace TarnelClientEnd {

namespace S = Protocol::Server;

/// One object of the awareness list.
struct MirrorEntry {
    enum class Kind : uint8_t { NPC, Character, Item } What = Kind::NPC;
    std::string Name;         ///< a character's name; an NPC's own name
    uint16_t Number = 0;      ///< NPC kind or item
    uint32_t InstanceId = 0;  ///< NPCs
    uint32_t Amount = 0;      ///< items
    uint16_t X = 0, Y = 0;
    uint8_t Direction = 3;

    /// "pc:Name", "npc:<instance id>" or "item:<item>".
    std::string Label() const;
};

namespace Detail {
template <typename List>
struct MessageVariant;
template <typename... M>
struct MessageVariant<std::tuple<M...>> {
    using Type = std::variant<std::monostate, M...>;
};
}  // namespace Detail

/// Any server message of the one list; monostate for a frame of a type that has no struct.
using WorldMessage = Detail::MessageVariant<S::AllMessages>::Type;

/// A frame as read: its type, the message, and the list entry it names ("me" for object number
/// 0), resolved before the message changed the list.
struct SeenMessage {
    uint8_t Type = 0;
    WorldMessage Message;
    std::string Subject;
};

class TWorldMirror {
public:
    /// Reads a frame as the struct of its type and applies what it changes (12, 14, 15, 30,
    /// 45); false when it does not read back exactly or names an object past the list. A type
    /// without a struct reads as nothing.
    bool Apply(const ServerFrame& frame, SeenMessage& seen);
    /// The widths the next world message is read with.
    Protocol::WorldWidths Widths() const;
    /// The entry a list index (or object number) names, "" past the list.
    std::string Describe(uint32_t value, bool objectNumber) const;
    int IndexOf(const std::string& label) const;

    std::vector<MirrorEntry> List;
    uint16_t Map = 0;
    uint8_t NPCIdBits = 0;
    /// The friend and ignore lists a client would hold, as 38 and 40 left them.
    S::CachedListSizes Lists;
    /// Sizes of the maps whose data arrived (or that the caller knows from its cache).
    std::map<uint16_t, std::pair<uint16_t, uint16_t>> MapSizes;
    /// The member ids of the party as the client keeps it (62's length follows it), and the
    /// client's own id in it.
    std::vector<uint32_t> PartyMembers;
    std::optional<uint32_t> OwnMemberId;
    int DecodeErrors = 0;
};

}  // namespace TarnelClientEnd
