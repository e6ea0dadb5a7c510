#pragma once
// The character's derived values: the server sets them after every level, raise and reset, the
// client shows them, so both compute them here. Stored characters were made with the base stats,
// so the stat bonuses change nothing for them.

#include <algorithm>
#include <array>
#include <cstdint>

namespace Rules {

/// Every stat of a new character and of a reset one.
inline constexpr uint8_t kBaseStat = 5;
/// A stat's ceiling (its field is a byte).
inline constexpr uint8_t kMaxStat = 255;
/// Unspent points each level gained gives; a new character starts with none.
inline constexpr int kStatPointsPerLevel = 3;
/// Index of each stat in the six (the order of the wire and of the store).
enum StatIndex : int { kStr = 0, kInt = 1, kWis = 2, kAgi = 3, kCon = 4, kCha = 5 };
using Stats = std::array<uint8_t, 6>;

namespace detail {
inline uint16_t Points(int64_t value) { return static_cast<uint16_t>(std::clamp<int64_t>(value, 0, 0xFFFF)); }
inline int64_t Above(uint8_t stat) { return stat > kBaseStat ? stat - kBaseStat : 0; }
inline int64_t LevelsGained(int level) { return level > 1 ? level - 1 : 0; }
}  // namespace detail

/// 50 + 5 × STR.
inline uint16_t MaxWeight(const Stats& s) { return detail::Points(50 + 5 * int64_t{s[kStr]}); }
/// 30 at level 1, +10 per level gained, +5 per point of CON above the base.
inline uint16_t MaxHitPoints(int level, const Stats& s) {
    return detail::Points(30 + 10 * detail::LevelsGained(level) + 5 * detail::Above(s[kCon]));
}
/// 10 at level 1, +3 per level gained, +2 per point of WIS above the base.
inline uint16_t MaxSecondPoints(int level, const Stats& s) {
    return detail::Points(10 + 3 * detail::LevelsGained(level) + 2 * detail::Above(s[kWis]));
}
/// The unspent points a reset gives back: 3 per level gained.
inline uint16_t ResetStatPoints(int level) { return detail::Points(kStatPointsPerLevel * detail::LevelsGained(level)); }

}  // namespace Rules
