/*
 * Supplies the protocol tests with sample trade messages: requests and actions from the client,
 * openings, refusals and updates from the server. Each Samples specialisation passes check one
 * message at the top of its fields, common middle values, empty texts or lists, and an enum value
 * cast from a plain number such as 3 or 15. FullTradeOffer builds the longest offer list once and
 * is used for both sides of the fullest TradeUpdate.
 */
#pragma once

#include "protocol/trade_messages.h"

#include "MessageSamples.h"

#include <cstdint>
#include <string>
#include <vector>

namespace ProtocolTest {

// A full offer side: every entry at the top of its fields but one, which holds the smallest values.
inline std::vector<Protocol::ItemEntry> FullTradeOffer() {
    // kMaxTradeItems entries at id 1023 and the largest amount kTradeAmountBits holds.
    std::vector<Protocol::ItemEntry> items(Protocol::kMaxTradeItems,
                                           {1023, Protocol::FieldMax(Protocol::kTradeAmountBits)});
    // Entry 7 drops to id 0 and amount 0, so kMaxTradeItems must be at least 8 for this index to
    // exist.
    items[7] = {0, 0};
    return items;
}

template <>
struct Samples<Protocol::Client::TradeRequest> {
    static void Each(auto&& check) {
        using Protocol::Client::TradeRequestMode;
        // A 15-character name in the Ask request; the other modes carry shorter names with a
        // hyphen and a space.
        check(Protocol::Client::TradeRequest{TradeRequestMode::Ask, "Abcdefghijklmno"});
        check(Protocol::Client::TradeRequest{TradeRequestMode::Accept, "Mary-ann"});
        check(Protocol::Client::TradeRequest{TradeRequestMode::Decline, "Old tom"});
        // Mode 3 is cast from a number, paired with an empty name.
        check(Protocol::Client::TradeRequest{static_cast<TradeRequestMode>(3), ""});
    }
};

template <>
struct Samples<Protocol::Client::TradeAction> {
    static void Each(auto&& check) {
        using Protocol::Client::TradeActionKind;
        // The amount field's largest value, shared by the first Offer sample.
        const uint32_t most = Protocol::FieldMax(Protocol::kTradeAmountBits);
        check(Protocol::Client::TradeAction{TradeActionKind::Offer, 1023, most});
        check(Protocol::Client::TradeAction{TradeActionKind::Offer, 0, 1});
        // TakeBack carries an id with amount 0; Agree and Cancel carry neither.
        check(Protocol::Client::TradeAction{TradeActionKind::TakeBack, 714, 0});
        check(Protocol::Client::TradeAction{TradeActionKind::Agree, 0, 0});
        check(Protocol::Client::TradeAction{TradeActionKind::Cancel, 0, 0});
        // Kind 15 cast from a number.
        check(Protocol::Client::TradeAction{static_cast<TradeActionKind>(15), 0, 0});
    }
};

template <>
struct Samples<Protocol::Server::TradeRequestOrStart> {
    static void Each(auto&& check) {
        using Protocol::Server::TradeOpening;
        // The opening kinds take the 15-character name and a name with spaces and a hyphen; kind 3
        // is cast from a number with an empty name.
        check(Protocol::Server::TradeRequestOrStart{TradeOpening::Request, "Abcdefghijklmno"});
        check(Protocol::Server::TradeRequestOrStart{TradeOpening::Start, "A b-c"});
        check(Protocol::Server::TradeRequestOrStart{static_cast<TradeOpening>(3), ""});
    }
};

template <>
struct Samples<Protocol::Server::TradeRequestRefused> {
    static void Each(auto&& check) {
        // A raw 15 beside the named AlreadyRequested code.
        check(Protocol::Server::TradeRequestRefused{15});
        check(Protocol::Server::TradeRequestRefused{
            Protocol::Server::Code(Protocol::Server::TradeRefusal::AlreadyRequested)});
    }
};

template <>
struct Samples<Protocol::Server::TradeUpdate> {
    static void Each(auto&& check) {
        using Protocol::Server::TradeUpdate;
        using Protocol::Server::TradeUpdateKind;
        // Both offer lists at their longest, each with entry 7 at its smallest values.
        TradeUpdate full{TradeUpdateKind::Offers, FullTradeOffer(), FullTradeOffer(), false, false};
        check(full);
        // One side empty and the other with a single entry, then both empty.
        check(TradeUpdate{TradeUpdateKind::Offers, {}, {{52, 1}}, false, false});
        check(TradeUpdate{TradeUpdateKind::Offers, {}, {}, false, false});
        // Each agreement flag is set alone, so swapping the two flags shows.
        check(TradeUpdate{TradeUpdateKind::Agreement, {}, {}, true, false});
        check(TradeUpdate{TradeUpdateKind::Agreement, {}, {}, false, true});
        check(TradeUpdate{TradeUpdateKind::Aborted, {}, {}, false, false});
        check(TradeUpdate{TradeUpdateKind::Completed, {}, {}, false, false});
        // Kind 15 cast from a number, every other field empty.
        check(TradeUpdate{static_cast<TradeUpdateKind>(15), {}, {}, false, false});
    }
};

}  // namespace ProtocolTest
