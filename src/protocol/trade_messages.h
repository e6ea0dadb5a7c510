#pragma once
// Trade between two players: the request and its answer, the offers and agreement the client
// sends, and the server's prompts, refusals and updates of the two offers.

#include "protocol/inventory_messages.h"
#include "protocol/item_entries.h"
#include "protocol/login_messages.h"
#include "protocol/message.h"

#include <cstdint>
#include <string>
#include <vector>

namespace Protocol {

inline constexpr int kTradeModeBits = 2;
inline constexpr int kTradeActionBits = 4;
/// Amounts offered in a trade: 31 plain bits.
inline constexpr int kTradeAmountBits = 31;
inline constexpr int kTradeItemCountBits = 8;
inline constexpr size_t kMaxTradeItems = FieldMax(kTradeItemCountBits);

namespace Client {

/// What client message 27 asks.
enum class TradeRequestMode : uint8_t { Ask = 0, Accept = 1, Decline = 2 };

/// Client message 27, ask a player to trade or answer a request:
///   mode   2 bits   TradeRequestMode (3 is unused; the server ignores it)
///   name   Name     the asked player, or the requester being answered
struct TradeRequest {
    static constexpr ClientType kType = ClientType::TradeRequest;
    TradeRequestMode Mode = TradeRequestMode::Ask;
    std::string Name;

    bool Read(TBitStream& stream);
    void Write(TBitStream& stream) const;
    bool operator==(const TradeRequest&) const = default;
};

/// What client message 28 does.
enum class TradeActionKind : uint8_t { Cancel = 0, Offer = 1, TakeBack = 2, Agree = 3 };

/// Client message 28, trade action:
///   action   4 bits    TradeActionKind
///   item     10 bits   Offer and TakeBack only
///   amount   31 bits   Offer and TakeBack only (0 for TakeBack); writers saturate
/// Other actions carry nothing more; the server ignores them.
struct TradeAction {
    static constexpr ClientType kType = ClientType::TradeAction;
    TradeActionKind Action = TradeActionKind::Cancel;
    uint16_t Item = 0;    ///< Offer and TakeBack only
    uint32_t Amount = 0;  ///< Offer and TakeBack only

    bool CarriesItem() const {
        return Action == TradeActionKind::Offer || Action == TradeActionKind::TakeBack;
    }
    bool Read(TBitStream& stream);
    void Write(TBitStream& stream) const;
    bool operator==(const TradeAction&) const = default;
};

}  // namespace Client

namespace Server {

/// What server message 47 announces.
enum class TradeOpening : uint8_t { Request = 0, Start = 1 };

/// Server message 47, trade request or start:
///   mode   2 bits   TradeOpening: a player asks (prompt), or the trade window opens (2 and 3 are
///                   unused; the client ignores them)
///   name   Name     the other player
struct TradeRequestOrStart {
    static constexpr ServerType kType = ServerType::TradeRequestOrStart;
    TradeOpening Mode = TradeOpening::Request;
    std::string Name;

    bool Read(TBitStream& stream);
    void Write(TBitStream& stream) const;
    bool operator==(const TradeRequestOrStart&) const = default;
};

/// Message 48: above 3 the client shows "You can't trade with this player".
enum class TradeRefusal : uint8_t {
    AlreadyRequested = 0,
    Ignored = 1,
    NotAllowed = 2,
    Busy = 3,
    Refused = 4
};

/// Server message 48, trade request refused: reason 4 bits (TradeRefusal).
using TradeRequestRefused = CodeMessage<ServerType::TradeRequestRefused, 4>;

/// What server message 49 reports.
enum class TradeUpdateKind : uint8_t { Aborted = 0, Offers = 1, Agreement = 3, Completed = 5 };

/// Server message 49, trade update:
///   kind          4 bits   TradeUpdateKind; other values carry nothing more
///   Offers:       partner count 8 bits, per entry item 10 bits and amount 31 bits;
///                 then the own offer the same way
///   Agreement:    side 1 bit (0 partner, 1 own); trading 1 bit (1 still trading, 0 agreed)
/// At most 255 entries per side are written.
struct TradeUpdate {
    static constexpr ServerType kType = ServerType::TradeUpdate;
    TradeUpdateKind Kind = TradeUpdateKind::Aborted;
    std::vector<ItemEntry> PartnerItems;  ///< Offers only
    std::vector<ItemEntry> OwnItems;      ///< Offers only
    bool OwnSide = false;                 ///< Agreement only
    bool Trading = false;                 ///< Agreement only

    bool Read(TBitStream& stream);
    void Write(TBitStream& stream) const;
    bool operator==(const TradeUpdate&) const = default;
};

}  // namespace Server
}  // namespace Protocol
