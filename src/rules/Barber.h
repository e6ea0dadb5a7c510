#pragma once
// What a new look costs at the barber: the client shows the price and asks, the server charges
// it, so both compute it here. The gender never changes there.

#include <cstdint>

#include "protocol/login_messages.h"

namespace Rules {

/// Gold for turning `from` into `to` at a level (integer division): a hair style L / 5 × 50 + 100,
/// a hair colour 100, a skin L / 6 × 80 + 150, each only when it differs; 0 when nothing does.
inline uint32_t BarberPrice(int level, const Protocol::Look& from, const Protocol::Look& to) {
    const uint32_t l = level > 0 ? static_cast<uint32_t>(level) : 0;
    uint32_t price = 0;
    if (to.HairStyle != from.HairStyle) price += l / 5 * 50 + 100;
    if (to.HairColour != from.HairColour) price += 100;
    if (to.Skin != from.Skin) price += l / 6 * 80 + 150;
    return price;
}

}  // namespace Rules
