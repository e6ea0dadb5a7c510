#pragma once

#include "protocol/action_messages.h"

#include "MessageSamples.h"

#include <cstdint>
#include <optional>

namespace ProtocolTest {

/// The spells cast at a target in these samples: the odd ones, so that the top spell id is one.
/// The real table is the content's.
inline bool OddSpellNeedsTarget(uint8_t spell) { return spell % 2 == 1; }

template <>
struct Samples<Protocol::Client::WalkOrTurn> {
    static void Each(auto&& check) {
        using namespace Protocol;
        const auto top = static_cast<uint16_t>(Top(kFixedCoordinateBits));
        check(Client::WalkOrTurn{4, true, top, top, Client::kMaxLoopTick});
        check(Client::WalkOrTurn{4, true, 1023, 17, Client::kMaxLoopTick});
        // The tick's first field full: it goes on in the second.
        check(Client::WalkOrTurn{2, false, 0, top, Top(Client::kLoopTickBits1)});
        check(Client::WalkOrTurn{});
    }
};

template <>
struct Samples<Protocol::Client::Attack> {
    static void Each(auto&& check) {
        using namespace Protocol::Client;
        check(Attack{kMaxLoopTick});
        check(Attack{Top(kLoopTickBits1)});
        check(Attack{Top(kLoopTickBits1) - 1});
        check(Attack{123456789});
        check(Attack{});
    }
};

template <>
struct Samples<Protocol::Client::Emote> {
    static void Each(auto&& check) {
        using Protocol::Client::Emote;
        check(Emote{static_cast<uint8_t>(Top(Emote::kEmoteBits))});
        check(Emote{13});
        check(Emote{});
    }
};

template <Protocol::ClientType Type>
struct Samples<Protocol::Client::TileRequest<Type>> {
    static void Each(auto&& check) {
        using namespace Protocol;
        const auto top = static_cast<uint16_t>(Top(kFixedCoordinateBits));
        check(Client::TileRequest<Type>{static_cast<uint16_t>(Top(kMapNumberBits)), top, top});
        check(Client::TileRequest<Type>{1023, 5, 1023});
        check(Client::TileRequest<Type>{3, 1023, 0});
        check(Client::TileRequest<Type>{});
    }
};

template <>
struct Samples<Protocol::Client::TalkToNPC> {
    static void Each(auto&& check) {
        check(Protocol::Client::TalkToNPC{Top(Protocol::kNPCInstanceIdBits)});
        check(Protocol::Client::TalkToNPC{0});
    }
};

template <>
struct Samples<Protocol::Client::CastSpell> {
    static void Each(auto&& check) {
        using namespace Protocol;
        using Target = Client::CastSpell::Target;
        const Client::SpellNeedsTarget needsTarget = OddSpellNeedsTarget;
        // The last spell of the table with a target under the odd rule; ids past the table do not read.
        const auto topSpell = static_cast<uint8_t>(kSpellCount - 2);
        check(Client::CastSpell{topSpell, Target{true, Top(kNPCInstanceIdBits), ""}}, needsTarget);
        check(Client::CastSpell{topSpell, Target{false, 0, kLongestName}}, needsTarget);
        check(Client::CastSpell{1, Target{true, 0, ""}}, needsTarget);
        check(Client::CastSpell{1, Target{false, 0, ""}}, needsTarget);
        check(Client::CastSpell{static_cast<uint8_t>(topSpell - 1), std::nullopt}, needsTarget);
        check(Client::CastSpell{0, std::nullopt}, needsTarget);
    }
};

}  // namespace ProtocolTest
