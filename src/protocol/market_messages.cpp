/*
 * Encodes and decodes the market messages. Offers share one layout through ReadOffer and
 * WriteOffer, and offer lists go through ReadOffers and WriteOffers, which put an escalating count
 * before the entries. Client requests are flat field sequences. Server messages start with a 4-bit
 * sub or result code, and only some codes carry more fields. Those Reads first reset the fields of
 * the other branches, so a reused struct never keeps values from an earlier message. Each Read
 * returns false when it ran past the end of the body.
 */
#include "protocol/market_messages.h"

#include <algorithm>

namespace Protocol {
namespace {

// Item, amount and price are read in this order, the same order WriteOffer writes them. The
// purchase request and the purchase result both reuse this layout.
MarketOffer ReadOffer(TBitStream& stream) {
    MarketOffer offer;
    offer.Item = ReadItemId(stream);
    offer.Amount = kMarketAmountWidths.Read(stream);
    offer.Price = kMarketPriceWidths.Read(stream);
    return offer;
}

void WriteOffer(TBitStream& stream, const MarketOffer& offer) {
    WriteItemId(stream, offer.Item);
    kMarketAmountWidths.Write(stream, offer.Amount);
    kMarketPriceWidths.Write(stream, offer.Price);
}

void ReadOffers(TBitStream& stream, std::vector<MarketOffer>& offers) {
    // The count is read first and handed to ReadEntries together with the per-offer reader.
    ReadEntries(stream, kMarketCountWidths.Read(stream), offers, ReadOffer);
}

void WriteOffers(TBitStream& stream, const std::vector<MarketOffer>& offers) {
    // At most kMaxMarketEntries offers are written, and the count sent equals the offers that
    // follow. A longer vector loses its tail instead of announcing more entries than the field can
    // hold.
    const size_t count = std::min(offers.size(), kMaxMarketEntries);
    kMarketCountWidths.Write(stream, static_cast<uint32_t>(count));
    for (size_t i = 0; i < count; ++i) WriteOffer(stream, offers[i]);
}

}  // namespace

namespace Client {

bool MarketOffers::Read(TBitStream& stream) {
    Item = ReadItemId(stream);
    return !stream.ReadPastEnd();
}

void MarketOffers::Write(TBitStream& stream) const {
    WriteItemId(stream, Item);
    stream.PadToByte();
}

bool MarketSale::Read(TBitStream& stream) {
    Item = ReadItemId(stream);
    Amount = kMarketAmountWidths.Read(stream);
    // The sale price uses two widths, while offers from the server use three, so MarketSale cannot
    // reuse ReadOffer.
    Price = kMarketSalePriceWidths.Read(stream);
    return !stream.ReadPastEnd();
}

void MarketSale::Write(TBitStream& stream) const {
    WriteItemId(stream, Item);
    kMarketAmountWidths.Write(stream, Amount);
    kMarketSalePriceWidths.Write(stream, Price);
    stream.PadToByte();
}

bool MarketRetrieve::Read(TBitStream& stream) {
    Item = ReadItemId(stream);
    Amount = kMarketAmountWidths.Read(stream);
    return !stream.ReadPastEnd();
}

void MarketRetrieve::Write(TBitStream& stream) const {
    WriteItemId(stream, Item);
    kMarketAmountWidths.Write(stream, Amount);
    stream.PadToByte();
}

bool MarketPurchase::Read(TBitStream& stream) {
    Offer = ReadOffer(stream);
    return !stream.ReadPastEnd();
}

void MarketPurchase::Write(TBitStream& stream) const {
    WriteOffer(stream, Offer);
    stream.PadToByte();
}

}  // namespace Client

namespace Server {

bool Market::Read(TBitStream& stream) {
    // The 4-bit value is cast without a range check. Values outside the named ones match no branch
    // below and carry nothing more.
    Sub = static_cast<MarketUpdate>(stream.ReadBits(kMarketSubTypeBits));
    // These are cleared so that, for example, an OfferAdded read into a struct that last held an
    // Items list leaves Items empty.
    Items.clear();
    Item = 0;
    if (Sub == MarketUpdate::Items) {
        Items = ReadItemEntries(stream, kMarketCountWidths.Read(stream), kOfferCountWidths);
    } else if (Sub == MarketUpdate::OfferAdded || Sub == MarketUpdate::OfferRemoved) {
        Item = ReadItemId(stream);
    }
    return !stream.ReadPastEnd();
}

void Market::Write(TBitStream& stream) const {
    stream.WriteBits(static_cast<uint32_t>(Sub), kMarketSubTypeBits);
    if (Sub == MarketUpdate::Items) {
        const size_t count = std::min(Items.size(), kMaxMarketEntries);
        kMarketCountWidths.Write(stream, static_cast<uint32_t>(count));
        // The same clamped count is passed to WriteItemEntries, so the entries written match the
        // count just sent.
        WriteItemEntries(stream, Items, count, kOfferCountWidths);
    } else if (Sub == MarketUpdate::OfferAdded || Sub == MarketUpdate::OfferRemoved) {
        WriteItemId(stream, Item);
    }
    stream.PadToByte();
}

bool OwnMarketOffers::Read(TBitStream& stream) {
    // Sub is kept as a raw number because only 0 has a layout; any other value ends the body.
    Sub = static_cast<uint8_t>(stream.ReadBits(kMarketSubTypeBits));
    Gold = 0;
    Offers.clear();
    if (Sub == 0) {
        // Gold takes the full 31 bits. Write saturates into the same width, so a larger value
        // arrives as the largest 31-bit number.
        Gold = stream.ReadBits(kGoldBits);
        ReadOffers(stream, Offers);
    }
    return !stream.ReadPastEnd();
}

void OwnMarketOffers::Write(TBitStream& stream) const {
    stream.WriteBits(Sub, kMarketSubTypeBits);
    if (Sub == 0) {
        WriteSaturated(stream, Gold, kGoldBits);
        WriteOffers(stream, Offers);
    }
    stream.PadToByte();
}

bool MarketOffersOfOneKind::Read(TBitStream& stream) {
    Sub = static_cast<uint8_t>(stream.ReadBits(kMarketSubTypeBits));
    Item = 0;
    Offers.clear();
    if (Sub == 0) {
        Item = ReadItemId(stream);
        ReadOffers(stream, Offers);
    }
    return !stream.ReadPastEnd();
}

void MarketOffersOfOneKind::Write(TBitStream& stream) const {
    stream.WriteBits(Sub, kMarketSubTypeBits);
    if (Sub == 0) {
        WriteItemId(stream, Item);
        WriteOffers(stream, Offers);
    }
    stream.PadToByte();
}

bool MarketRetrieveResult::Read(TBitStream& stream) {
    Result = static_cast<uint8_t>(stream.ReadBits(kMarketResultBits));
    Item = 0;
    Amount = 0;
    // Only the Retrieved outcome carries an item and an amount. NoSpace, TooHeavy and NotPossible
    // end after the code.
    if (Result == Code(MarketRetrieveOutcome::Retrieved)) {
        Item = ReadItemId(stream);
        Amount = kMarketAmountWidths.Read(stream);
    }
    return !stream.ReadPastEnd();
}

void MarketRetrieveResult::Write(TBitStream& stream) const {
    stream.WriteBits(Result, kMarketResultBits);
    if (Result == Code(MarketRetrieveOutcome::Retrieved)) {
        WriteItemId(stream, Item);
        kMarketAmountWidths.Write(stream, Amount);
    }
    stream.PadToByte();
}

bool MarketPurchaseResult::Read(TBitStream& stream) {
    Result = static_cast<uint8_t>(stream.ReadBits(kMarketResultBits));
    // For every result but Bought, the offer is reset to its defaults so that nothing stale
    // remains.
    Offer = Result == Code(MarketPurchaseOutcome::Bought) ? ReadOffer(stream) : MarketOffer{};
    return !stream.ReadPastEnd();
}

void MarketPurchaseResult::Write(TBitStream& stream) const {
    stream.WriteBits(Result, kMarketResultBits);
    if (Result == Code(MarketPurchaseOutcome::Bought)) WriteOffer(stream, Offer);
    stream.PadToByte();
}

}  // namespace Server
}  // namespace Protocol
