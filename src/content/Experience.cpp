/*
 * Builds the level requirement table once, on first use, in a function-local static;
 * ExperienceForLevel reads it with clamping, and LevelForExperience scans it upward.
 */
#include "content/Experience.h"

#include <array>
#include <cmath>

namespace Content {

namespace {

// Computed once, so every caller (and both programs) reads the same rounded values.
const std::array<uint32_t, kMaxLevel + 1>& Requirements() {
    static const std::array<uint32_t, kMaxLevel + 1> table = [] {
        std::array<uint32_t, kMaxLevel + 1> t{};
        for (int level = 1; level <= kMaxLevel; ++level)
            t[level] = static_cast<uint32_t>(std::floor(133.1 * std::pow(level, 2.7)));
        return t;
    }();
    return table;
}

}  // namespace

uint32_t ExperienceForLevel(int level) {
    if (level <= 0) return 0;
    return Requirements()[level > kMaxLevel ? kMaxLevel : level];
}

int LevelForExperience(uint32_t experience) {
    const auto& table = Requirements();
    int level = 0;
    while (level < kMaxLevel && table[level + 1] <= experience) ++level;
    return level;
}

}  // namespace Content
