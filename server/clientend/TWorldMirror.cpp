/*
 * Keeps the world state a client needs in order to size world messages, and checks each server
 * frame against it. Apply picks the message struct by frame type and reads the body. The widths
 * come from the current list, the map size and NPC id bits, the party size or the cached list
 * sizes. It then writes the message back, compares the bytes, and only then updates that state.
 * Each message is read with the state as it stood before that message. Describe and IndexOf
 * translate between list positions and labels such as "npc:17".
 */
#include "server/clientend/TWorldMirror.h"

#include "mapdata/MapData.h"

#include <algorithm>

namespace TarnelClientEnd {

using Protocol::TypeByte;

namespace {

/// Reads the body as M with the widths (or the party's size, or the cached lists' sizes) when M
/// takes them, and writes it back.
template <typename M>
bool ReadExact(const ServerFrame& frame, M& out, const Protocol::WorldWidths& widths,
               const S::PartySize& party, const S::CachedListSizes& lists) {
    // Buffers the size of the body: the default ones (72 KiB, zeroed) cost more than reading
    // the frame, twice per frame for every reader of a crowded view.
    const auto capacity = static_cast<int32_t>(std::max<size_t>(64, frame.Body.size() + 8));
    // The body is copied in and the stream is rewound to 0 so Read starts at its first bit; an
    // empty body leaves an empty stream.
    TBitStream in(0, capacity, capacity);
    if (!frame.Body.empty()) {
        in.WriteBytes(frame.Body.data(), static_cast<int64_t>(frame.Body.size()));
        in.Seek(0);
    }
    TBitStream again(0, capacity, capacity);
    bool ok = true;
    // The Read overloads are tried in order: widths, then party size, then list sizes, then no
    // argument. A Read that returns void counts as success, so only the byte comparison can reject
    // it.
    if constexpr (requires { out.Read(in, widths); }) {
        if constexpr (std::is_same_v<decltype(out.Read(in, widths)), bool>)
            ok = out.Read(in, widths);
        else
            out.Read(in, widths);
        out.Write(again, widths);
    } else if constexpr (requires { out.Read(in, party); }) {
        ok = out.Read(in, party);
        if (ok) out.Write(again, party);
    } else if constexpr (requires { out.Read(in, lists); }) {
        ok = out.Read(in, lists);
        if (ok) out.Write(again, lists);
    } else if constexpr (!requires { out.Read(in); }) {
        // Sized by state the mirror does not keep yet (the cached friend lists): the feature
        // that sends it teaches the mirror that state.
        return false;
    } else {
        if constexpr (std::is_same_v<decltype(out.Read(in)), bool>)
            ok = out.Read(in);
        else
            out.Read(in);
        out.Write(again);
    }
    // Both sides must match: bytes that Read did not consume, or a field that writes back
    // differently, also fail the frame.
    return ok && again.ReadAll() == frame.Body;
}

template <typename M>
bool Read(const ServerFrame& frame, SeenMessage& seen, const Protocol::WorldWidths& widths,
          const S::PartySize& party, const S::CachedListSizes& lists) {
    // Only a message that reads back exactly is stored; otherwise seen.Message stays monostate.
    M message;
    if (!ReadExact(frame, message, widths, party, lists)) return false;
    seen.Message = std::move(message);
    return true;
}

}  // namespace

std::string MirrorEntry::Label() const {
    switch (What) {
        case Kind::Character: return "pc:" + Name;
        case Kind::NPC: return "npc:" + std::to_string(InstanceId);
        case Kind::Item: return "item:" + std::to_string(Number);
    }
    return {};
}

Protocol::WorldWidths TWorldMirror::Widths() const {
    Protocol::WorldWidths w;
    // ListLength is the list as it stands, before the message being read adds or removes anything.
    // The map size is left as WorldWidths has it until that map's data has arrived.
    w.ListLength = static_cast<uint32_t>(List.size());
    auto size = MapSizes.find(Map);
    if (size != MapSizes.end()) {
        w.MapWidth = size->second.first;
        w.MapHeight = size->second.second;
    }
    w.CurrentNPCIDBits = NPCIdBits;
    return w;
}

std::string TWorldMirror::Describe(uint32_t value, bool objectNumber) const {
    // Object number 0 is the client itself and the rest shift down by one, so object number 3
    // names List[2], while list index 3 names List[3].
    if (objectNumber) {
        if (value == 0) return "me";
        --value;
    }
    return value < List.size() ? List[value].Label() : std::string();
}

int TWorldMirror::IndexOf(const std::string& label) const {
    for (size_t i = 0; i < List.size(); ++i)
        if (List[i].Label() == label) return static_cast<int>(i);
    return -1;
}

bool TWorldMirror::Apply(const ServerFrame& frame, SeenMessage& seen) {
    // seen is reset first, so a failed or unlisted frame never carries the previous frame's
    // message or subject.
    seen = SeenMessage{frame.Type, std::monostate{}, {}};
    const Protocol::WorldWidths w = Widths();
    const S::PartySize party{static_cast<uint32_t>(PartyMembers.size())};
    bool ok = true;
    const bool listed = S::VisitMessageStruct(
        frame.Type, [&]<typename M>(M*) { ok = Read<M>(frame, seen, w, party, Lists); });
    // A type with no struct counts as read, with Message left as monostate and nothing changed.
    if (!listed) return true;
    if (!ok) {
        ++DecodeErrors;
        return false;
    }
    auto fault = [&] {
        ++DecodeErrors;
        return false;
    };
    // The cached lists' sizes, which 39 is read with, follow what a client caches.
    if (auto* m = std::get_if<S::FriendOrIgnoreList>(&seen.Message)) {
        // A list counts only when marked changed; its length then replaces the cached size of the
        // friend or ignore list, chosen by Kind.
        if (m->Changed == S::FriendOrIgnoreList::kChanged)
            (m->Kind == Protocol::kFriendList ? Lists.Friends : Lists.Ignored) =
                static_cast<uint32_t>(m->Names.size());
    }
    if (auto* m = std::get_if<S::FriendListChangeAnswer>(&seen.Message)) {
        uint32_t& size = m->Kind == Protocol::kFriendList ? Lists.Friends : Lists.Ignored;
        // Only a change reported Done moves the size. An add counts up, and any other action
        // counts down, but never below zero.
        if (m->Result == S::FriendListChange::Done) {
            if (m->Action == S::FriendListChangeAnswer::kAdd)
                ++size;
            else if (size > 0)
                --size;
        }
    }
    if (auto* m = std::get_if<S::ObjectEntersView>(&seen.Message)) {
        MirrorEntry e;
        if (auto* npc = std::get_if<S::EnteringNPC>(&m->Object)) {
            e = {MirrorEntry::Kind::NPC,
                 npc->Name.value_or(""),
                 npc->Kind,
                 npc->InstanceId,
                 0,
                 npc->X,
                 npc->Y};
        } else if (auto* pc = std::get_if<S::EnteringCharacter>(&m->Object)) {
            e = {MirrorEntry::Kind::Character, pc->Name, 0, 0, 0, pc->X, pc->Y, pc->Direction};
        } else if (auto* item = std::get_if<S::EnteringItem>(&m->Object)) {
            e = {MirrorEntry::Kind::Item, "", item->Item, 0, item->Amount, item->X, item->Y};
        }
        // The entry goes on the end, so its index is the list's old length.
        seen.Subject = e.Label();
        List.push_back(e);
    } else if (auto* m = std::get_if<S::ObjectDisappears>(&seen.Message)) {
        // An index at or past the list counts as a decode error and Apply returns false, though
        // seen keeps the message.
        if (m->Index >= List.size()) return fault();
        seen.Subject = List[m->Index].Label();
        List.erase(List.begin() + m->Index);
    } else if (auto* m = std::get_if<S::ObjectMoved>(&seen.Message)) {
        if (m->Index >= List.size()) return fault();
        seen.Subject = List[m->Index].Label();
        MirrorEntry& e = List[m->Index];
        e.Direction = m->Direction;
        // One step moves by direction: 1 adds one to X, 4 takes one from X, 3 adds one to Y and 2
        // takes one from Y. An entry at (10, 5) stepping in direction 4 ends at (9, 5).
        if (m->OneStep) {
            e.X = static_cast<uint16_t>(e.X + (m->Direction == 1 ? 1 : m->Direction == 4 ? -1 : 0));
            e.Y = static_cast<uint16_t>(e.Y + (m->Direction == 3 ? 1 : m->Direction == 2 ? -1 : 0));
        } else {
            e.X = m->X;
            e.Y = m->Y;
        }
    } else if (auto* m = std::get_if<S::JoinedParty>(&seen.Message)) {
        OwnMemberId = m->OwnId;
        PartyMembers.clear();
        for (const auto& member : m->Members) PartyMembers.push_back(member.Id);
    } else if (auto* m = std::get_if<S::PartyMemberJoined>(&seen.Message)) {
        PartyMembers.push_back(m->Member.Id);
    } else if (auto* m = std::get_if<S::PartyMemberLeft>(&seen.Message)) {
        // When the member who left is this client, the whole party is dropped along with the own
        // id; otherwise only that id is removed.
        if (OwnMemberId && *OwnMemberId == m->MemberId) {
            PartyMembers.clear();
            OwnMemberId.reset();
        } else {
            std::erase(PartyMembers, m->MemberId);
        }
    } else if (auto* m = std::get_if<S::ObjectSpeaks>(&seen.Message)) {
        // Speaking and attacking name a list index with no shift; the messages below name object
        // numbers, where 0 is the client.
        seen.Subject = Describe(m->Index, false);
    } else if (auto* m = std::get_if<S::ObjectAttacks>(&seen.Message)) {
        seen.Subject = Describe(m->Index, false);
    } else if (auto* m = std::get_if<S::HitPointsChanged>(&seen.Message)) {
        seen.Subject = Describe(m->Object, true);
    } else if (auto* m = std::get_if<S::SecondBarChanged>(&seen.Message)) {
        seen.Subject = Describe(m->Object, true);
    } else if (auto* m = std::get_if<S::SitOrStand>(&seen.Message)) {
        seen.Subject = Describe(m->Object, true);
    } else if (auto* m = std::get_if<S::SpellEffect>(&seen.Message)) {
        seen.Subject = Describe(m->Object, true);
    } else if (auto* m = std::get_if<S::Emote>(&seen.Message)) {
        seen.Subject = Describe(m->Object, true);
    } else if (auto* m = std::get_if<S::PickUpRefused>(&seen.Message)) {
        // Owner 0 leaves Subject empty rather than "me".
        if (m->Owner > 0) seen.Subject = Describe(m->Owner, true);
    } else if (auto* m = std::get_if<S::PlayerPlaced>(&seen.Message)) {
        Map = m->MapNumber;
    } else if (auto* m = std::get_if<S::EnterGame>(&seen.Message)) {
        Map = m->MapNumber;
        NPCIdBits = m->CurrentNPCIDBits;
    } else if (auto* m = std::get_if<S::MapData>(&seen.Message)) {
        MapDataContent content;
        // Map data that fails to decode leaves that map's size unknown and does not count as a
        // decode error.
        if (DecodeMapData(m->Data.data(), m->Data.size(), content).Ok())
            MapSizes[m->MapNumber] = {content.Width, content.Height};
    }
    return true;
}

}  // namespace TarnelClientEnd
