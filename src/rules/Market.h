#pragma once
// What the market accepts for sale, which the client's sell form checks before it asks and the
// server checks again: lots of fixed sizes, prices within a range, and the lot group an offer is
// shown in.

#include <array>
#include <cstdint>

namespace Rules {

/// The lot sizes an offer may have, in the order of the market window's lot tabs.
inline constexpr std::array<uint32_t, 5> kMarketLots{1, 5, 25, 100, 500};
inline constexpr uint32_t kMarketMinPrice = 1;
inline constexpr uint32_t kMarketMaxPrice = 10'000'000;
/// The most offers one character has on sale at once.
inline constexpr int kMarketMaxOffers = 20;
/// The gold a seller may have waiting to be collected: the 31-bit field it travels in.
inline constexpr uint64_t kMarketMaxGold = (uint64_t{1} << 31) - 1;

/// The lot tab an amount is shown in, or -1 for an amount that is no lot size.
constexpr int MarketLotIndex(uint64_t amount) {
    for (int i = 0; i < static_cast<int>(kMarketLots.size()); ++i)
        if (kMarketLots[i] == amount) return i;
    return -1;
}

constexpr bool IsMarketPrice(uint64_t price) { return price >= kMarketMinPrice && price <= kMarketMaxPrice; }

/// What a lot costs: 500 at the highest price passes 32 bits.
constexpr uint64_t MarketTotal(uint32_t amount, uint32_t price) { return uint64_t{amount} * price; }

}  // namespace Rules
