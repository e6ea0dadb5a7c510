#pragma once
// Changes of the player's own character values outside the world messages: experience gained and
// the maxima and current points.

#include "protocol/message.h"

#include <cstdint>

namespace Protocol::Server {

/// Server message 28, experience gained: amount 8 bits; the value 255 means that the amount
/// follows in 24 bits and replaces it: every amount up to kMaxAmount is exact; Write saturates
/// above it, so a sender splits a larger amount over several messages.
struct ExperienceGained {
    static constexpr ServerType kType = ServerType::ExperienceGained;
    static constexpr int kSmallAmountBits = 8;
    static constexpr int kAmountBits = 24;
    static constexpr uint32_t kMaxAmount = (1u << kAmountBits) - 1;
    uint32_t Amount = 0;

    bool Read(TBitStream& stream);
    void Write(TBitStream& stream) const;
    bool operator==(const ExperienceGained&) const = default;
};

/// Server message 94, own status values, 16 bits each: maximum weight; HP maximum; HP current;
/// TP maximum; TP current.
struct OwnStatusValues {
    static constexpr ServerType kType = ServerType::OwnStatusValues;
    static constexpr int kValueBits = 16;
    uint16_t MaxWeight = 0;
    uint16_t MaxHitPoints = 0, HitPoints = 0;
    uint16_t MaxSecondPoints = 0, SecondPoints = 0;

    bool Read(TBitStream& stream);
    void Write(TBitStream& stream) const;
    bool operator==(const OwnStatusValues&) const = default;
};

}  // namespace Protocol::Server
