/*
 * Gives the round-trip samples for item, drop, equipment and paperdoll messages. Two partial
 * specializations cover every ItemAmountMessage and ItemSlotMessage instance whatever their enum
 * and type arguments, so one set of values tests each of them. PickUpRefused runs once for each
 * context in kWorldContexts and passes those widths to check, because the owner's field width is
 * taken from them. Paperdoll samples are built for each gender, because slot classes are picked
 * with the gender.
 */
#pragma once

#include "protocol/inventory_messages.h"

#include "MessageSamples.h"
#include "WorldSamples.h"

#include <cstdint>
#include <string>
#include <utility>

namespace ProtocolTest {

/// Each slot at the top of its class's field.
inline Protocol::Server::Paperdoll SamplePaperdoll(bool female) {
    using namespace Protocol;
    Server::Paperdoll m;
    m.Name = "Mary-ann";
    m.Female = female;
    m.Texts = {"Wanderer", "Sir", "Bob", "Peasant", "", "Ashen Guard", std::string(31, 'r')};
    // Each slot's ordinal is the top of the field for the class that PaperdollSlotClass picks for
    // that slot and gender.
    for (int slot = 0; slot < kPaperdollSlotCount; ++slot)
        m.Ordinals[slot] = static_cast<uint8_t>(Top(OrdinalBits(PaperdollSlotClass(slot, female))));
    return m;
}

// kTopItem is the largest item id, shared by every specialization below.
inline constexpr auto kTopItem = static_cast<uint16_t>(Top(Protocol::kItemIdBits));

template <typename E, E Type>
struct Samples<Protocol::ItemAmountMessage<E, Type>> {
    static void Each(auto&& check) {
        using M = Protocol::ItemAmountMessage<E, Type>;
        check(M{kTopItem, Protocol::kMaxItemAmount});
        check(M{714, Protocol::kMaxItemAmount});
        // A spread of item and amount pairs, including item 0 and amount 0.
        for (auto [item, amount] : {std::pair<uint16_t, uint32_t>{1023, 1}, {0, 1}, {52, 12345}, {1023, 0}, {3, 77}})
            check(M{item, amount});
        check(M{});
    }
};

template <typename E, E Type>
struct Samples<Protocol::ItemSlotMessage<E, Type>> {
    static void Each(auto&& check) {
        using M = Protocol::ItemSlotMessage<E, Type>;
        // The item id and the paperdoll slot are both at the top of their fields.
        check(M{kTopItem, static_cast<uint8_t>(Top(Protocol::kPaperdollSlotBits))});
        for (auto [item, slot] : {std::pair<uint16_t, uint8_t>{700, 15}, {1, 14}, {600, 13}}) check(M{item, slot});
        check(M{});
    }
};

template <>
struct Samples<Protocol::Client::DropItem> {
    static void Each(auto&& check) {
        using namespace Protocol;
        const auto top = static_cast<uint16_t>(Top(kFixedCoordinateBits));
        // The map number and both coordinates are at the top of their fields, with the largest
        // item and amount.
        check(Client::DropItem{static_cast<uint16_t>(Top(kMapNumberBits)), top, top, kTopItem, kMaxItemAmount});
        check(Client::DropItem{1023, 1023, 1, 714, kMaxItemAmount});
        check(Client::DropItem{});
    }
};

template <>
struct Samples<Protocol::Client::MoveInventoryItem> {
    static void Each(auto&& check) {
        using namespace Protocol;
        // The item id and the cell position are both at the top of their fields.
        check(Client::MoveInventoryItem{kTopItem, static_cast<uint8_t>(Top(kCellPositionBits))});
        check(Client::MoveInventoryItem{714, 63});
        check(Client::MoveInventoryItem{});
    }
};

template <>
struct Samples<Protocol::Client::UseItem> {
    static void Each(auto&& check) {
        check(Protocol::Client::UseItem{kTopItem});
        check(Protocol::Client::UseItem{0});
    }
};

template <>
struct Samples<Protocol::Client::ShowPaperdoll> {
    static void Each(auto&& check) {
        check(Protocol::Client::ShowPaperdoll{kLongestName});
        check(Protocol::Client::ShowPaperdoll{"Old tom"});
        check(Protocol::Client::ShowPaperdoll{});
    }
};

template <>
struct Samples<Protocol::Server::PickUpRefused> {
    static void Each(auto&& check) {
        using namespace Protocol;
        using Server::PickUpRefused;
        for (const WorldWidths& widths : kWorldContexts) {
            // The owner at the top of its field, which may lie past the list.
            check(PickUpRefused{Server::Code(Server::PickUpRefusal::Protected), Top(widths.ObjectNumberBits())},
                  widths);
            check(PickUpRefused{Server::Code(Server::PickUpRefusal::Protected), widths.ListLength}, widths);
            check(PickUpRefused{Server::Code(Server::PickUpRefusal::Protected), 0}, widths);
            // The reason is at the top of its field, with owner 0.
            check(PickUpRefused{static_cast<uint8_t>(Top(PickUpRefused::kReasonBits)), 0}, widths);
            check(PickUpRefused{}, widths);
        }
    }
};

template <>
struct Samples<Protocol::Server::Unequipped> {
    static void Each(auto&& check) {
        using namespace Protocol;
        check(Server::Unequipped{kTopItem, static_cast<uint8_t>(Top(kPaperdollSlotBits)), true});
        check(Server::Unequipped{600, 13, true});
        check(Server::Unequipped{});
    }
};

template <>
struct Samples<Protocol::Server::Paperdoll> {
    static void Each(auto&& check) {
        using Protocol::Server::Paperdoll;
        for (bool female : {false, true}) {
            Paperdoll longest = SamplePaperdoll(female);
            // The name and every text are raised to their longest. kTextLengthBits gives a
            // separate width for each text index.
            longest.Name = kLongestName;
            for (size_t i = 0; i < longest.Texts.size(); ++i)
                longest.Texts[i] = LongestText(Paperdoll::kTextLengthBits[i]);
            check(longest);
            check(SamplePaperdoll(female));
        }
        const Paperdoll empty;  // a named value: g++ 12 fails on the temporary here
        check(empty);
    }
};

template <>
struct Samples<Protocol::Server::ItemDropped> {
    static void Each(auto&& check) {
        using Protocol::Server::ItemDropped;
        check(ItemDropped{kTopItem, ItemDropped::kMaxAmount, true, true, true});
        check(ItemDropped{714, ItemDropped::kMaxAmount, true, false, true});
        // Each step of the escalating amount, where its field is full.
        const uint32_t first = Top(ItemDropped::kAmountBits1), second = Top(ItemDropped::kAmountBits2);
        // With first = Top(kAmountBits1) and second = Top(kAmountBits2), the four amounts are
        // first - 1, first, first + second - 1 and first + second. That puts one value just below
        // and one at each step.
        for (uint32_t amount : {first - 1, first, first + second - 1, first + second})
            check(ItemDropped{1, amount, false, true, false});
        check(ItemDropped{});
    }
};

}  // namespace ProtocolTest
