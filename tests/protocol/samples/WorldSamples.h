#pragma once

#include "protocol/world_messages.h"

#include "LoginSamples.h"
#include "MessageSamples.h"

#include <cstdint>
#include <optional>
#include <string>
#include <utility>

namespace ProtocolTest {

/// The awareness list's longest length: it stays below 2^31.
inline constexpr uint32_t kLongestList = 0x7FFFFFFFu;

/// The widths' edges: W(L) grows at L = 2, 4, 8, 256 and W(L + 1) one step earlier; map sides at
/// powers of two and one below; the longest list, with the widest maps the map format holds
/// (2^16 tiles in one row or one column) and the widest NPC ids message 116 can name.
// {L, map width, map height, CurrentNPCIDBits}
inline const Protocol::WorldWidths kWorldContexts[] = {
    {0, 1, 1, 0},
    {1, 2, 2, 1},
    {3, 63, 64, 10},
    {4, 64, 63, 10},
    {7, 100, 37, 5},
    {8, 128, 128, 31},
    {255, 1023, 1, 16},
    {256, 1024, 1024, 30},
    {kLongestList - 1, 256, 256, 31},
    {kLongestList, 65535, 1, 31},
    {kLongestList, 1, 65535, 31},
};

/// A coordinate pair that fills x's field to the top and names the map's last row.
inline std::pair<uint16_t, uint16_t> Corner(const Protocol::WorldWidths& w) {
    return {static_cast<uint16_t>(Top(w.XBits())), static_cast<uint16_t>(w.MapHeight - 1)};
}

/// Both coordinates at the top of their fields, which may lie outside the map.
inline std::pair<uint16_t, uint16_t> TopPosition(const Protocol::WorldWidths& w) {
    return {static_cast<uint16_t>(Top(w.XBits())), static_cast<uint16_t>(Top(w.YBits()))};
}

inline Protocol::Look SampleWorldLook(bool female) {
    Protocol::Look look;
    look.Female = female;
    look.Skin = 5;
    look.HairStyle = -1;  // the wire's 0
    look.HairColour = 14;
    return look;
}

inline Protocol::Server::ObjectEntersView SampleEnteringCharacter(const Protocol::WorldWidths& w) {
    auto [x, y] = Corner(w);
    Protocol::Server::ObjectEntersView::Character pc;
    pc.Name = "Mary-ann";
    pc.Tag = "ABC";
    pc.Look = SampleWorldLook(true);
    pc.Worn = {55, 55, 52, 79, 22};
    pc.X = x;
    pc.Y = y;
    pc.Direction = 2;
    pc.Posture = 3;
    pc.NPCForm = 255;
    return {pc};
}

template <>
struct Samples<Protocol::Server::ObjectMoved> {
    static void Each(auto&& check) {
        using Protocol::Server::ObjectMoved;
        for (const Protocol::WorldWidths& w : kWorldContexts) {
            if (w.ListLength == 0) continue;
            auto [x, y] = Corner(w);
            check(ObjectMoved{w.ListLength - 1, false, x, y, 4}, w);
            auto [topX, topY] = TopPosition(w);
            check(ObjectMoved{w.ListLength - 1, false, topX, topY, 4}, w);
            check(ObjectMoved{w.ListLength - 1, true, 0, 0, 4}, w);
            check(ObjectMoved{0, false, 0, 0, 1}, w);
            check(ObjectMoved{0, true, 0, 0, 1}, w);
        }
    }
};

template <>
struct Samples<Protocol::Server::ObjectEntersView> {
    static void Each(auto&& check) {
        using namespace Protocol;
        using M = Server::ObjectEntersView;
        for (const WorldWidths& w : kWorldContexts) {
            auto [x, y] = TopPosition(w);
            const auto topNPC = static_cast<uint8_t>(Top(kNPCIdBits));
            check(M{M::NPC{topNPC, LongestText(kText5LengthBits), x, y, Top(w.CurrentNPCIDBits), 4}}, w);
            check(M{M::NPC{0, std::nullopt, 0, 0, 0, 1}}, w);

            for (bool female : {true, false}) {
                Look look = kTopLook;
                look.Female = female;
                check(M{M::Character{kLongestName, "ZZZ", look, TopWorn(female), x, y, 4,
                                     static_cast<uint8_t>(Top(M::kPostureBits)), topNPC}},
                      w);
            }
            check(M{M::Character{}}, w);
            check(SampleEnteringCharacter(w), w);

            const auto topItem = static_cast<uint16_t>(Top(kItemIdBits));
            check(M{M::GroundItem{topItem, Top(M::kAmountBits), x, y}}, w);
            // The amount's escape value, and the one below it that still fits its small field.
            check(M{M::GroundItem{topItem, Top(M::kSmallAmountBits), x, y}}, w);
            check(M{M::GroundItem{topItem, Top(M::kSmallAmountBits) - 1, x, y}}, w);
            check(M{M::GroundItem{}}, w);
        }
    }
};

template <Protocol::ServerType Type>
struct Samples<Protocol::Server::ListIndexMessage<Type>> {
    static void Each(auto&& check) {
        for (const Protocol::WorldWidths& w : kWorldContexts) {
            if (w.ListLength == 0) continue;
            check(Protocol::Server::ListIndexMessage<Type>{w.ListLength - 1}, w);
            check(Protocol::Server::ListIndexMessage<Type>{0}, w);
        }
    }
};

template <>
struct Samples<Protocol::Server::ObjectSpeaks> {
    static void Each(auto&& check) {
        using Protocol::Server::ObjectSpeaks;
        for (const Protocol::WorldWidths& w : kWorldContexts) {
            if (w.ListLength == 0) continue;
            check(ObjectSpeaks{w.ListLength - 1, LongestText(Protocol::kHuffTextCountBits)}, w);
            check(ObjectSpeaks{w.ListLength - 1, "Hello there, traveller!"}, w);
            check(ObjectSpeaks{0, ""}, w);
        }
    }
};

template <Protocol::ServerType Type, int FirstAmountBits>
struct Samples<Protocol::Server::PointChange<Type, FirstAmountBits>> {
    static void Each(auto&& check) {
        using M = Protocol::Server::PointChange<Type, FirstAmountBits>;
        // The health level's ends and the level 0 that takes one more bit; the second bar has none.
        const int8_t levels[] = {15, 0, -1};
        for (const Protocol::WorldWidths& w : kWorldContexts) {
            for (int8_t level : levels) {
                if (!M::kHasHealthLevel && level != 0) continue;
                check(M{w.ListLength, true, M::kMaxAmount, level}, w);
                // The first field full: the amount goes on in the second.
                check(M{w.ListLength, true, Top(FirstAmountBits), level}, w);
                check(M{w.ListLength, false, Top(FirstAmountBits) - 1, level}, w);
                check(M{0, false, 0, level}, w);
            }
        }
    }
};

template <Protocol::ServerType Type, int ValueBits, bool HasFlag>
struct Samples<Protocol::Server::ObjectAct<Type, ValueBits, HasFlag>> {
    static void Each(auto&& check) {
        using M = Protocol::Server::ObjectAct<Type, ValueBits, HasFlag>;
        for (const Protocol::WorldWidths& w : kWorldContexts) {
            check(M{w.ListLength, static_cast<uint8_t>(Top(ValueBits)), HasFlag}, w);
            check(M{0, 0, false}, w);
        }
    }
};

template <>
struct Samples<Protocol::Server::DoorsOpen> {
    static void Each(auto&& check) {
        const auto top = static_cast<uint16_t>(Top(Protocol::kFixedCoordinateBits));
        check(Protocol::Server::DoorsOpen{top, top});
        check(Protocol::Server::DoorsOpen{1023, 512});
        check(Protocol::Server::DoorsOpen{});
    }
};

template <>
struct Samples<Protocol::Server::OwnLookChanged> {
    static void Each(auto&& check) {
        using Protocol::Server::OwnLookChanged;
        // The NPC form travels plus one, so its top is one below the field's.
        check(OwnLookChanged{kTopLook, static_cast<int16_t>(Top(OwnLookChanged::kNPCFormBits) - 1)});
        check(OwnLookChanged{{true, 5, 19, -1}, 254});
        check(OwnLookChanged{{false, -1, -1, -1}, 0});
        check(OwnLookChanged{{false, -1, -1, -1}, -1});
    }
};

template <>
struct Samples<Protocol::Server::EntranceRefused> {
    static void Each(auto&& check) {
        using Protocol::Server::EntranceRefused;
        const auto top = static_cast<uint16_t>(Top(Protocol::kFixedCoordinateBits));
        check(EntranceRefused{static_cast<uint8_t>(Top(EntranceRefused::kLevelBits)), top, top});
        check(EntranceRefused{255, 1, 1023});
        check(EntranceRefused{});
    }
};

template <>
struct Samples<Protocol::Server::AreaEntered> {
    static void Each(auto&& check) {
        using Protocol::Server::AreaEntered;
        check(AreaEntered{true, LongestText(AreaEntered::kNameBits)});
        check(AreaEntered{true, std::string(127, 'a')});
        check(AreaEntered{});
    }
};

}  // namespace ProtocolTest
